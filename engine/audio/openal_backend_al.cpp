/*
 * Plays voices as OpenAL sources, one per voice, with clip samples in buffers that voices share.
 * CreateOpenAlBackend opens the device and makes a context current, which every later al call
 * relies on. A buffer is cached on its clip and can outlive the backend, so each one watches the
 * backend's alive_ token before it touches OpenAL. A voice holds its clip for as long as the
 * buffer is attached.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/openal_backend.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// The OpenAL buffer of one clip, freed with the clip while the context that
// made it is still there.
class AlBuffer final : public ClipBackendData {
 public:
  AlBuffer(ALuint id, std::weak_ptr<int> owner) : id_(id), owner_(std::move(owner)) {}
  ~AlBuffer() override {
    // Deleting needs the context that made the buffer; once the token has expired, that context is
    // gone or going.
    if (!owner_.expired()) alDeleteBuffers(1, &id_);
  }
  ALuint Id() const { return id_; }
  // A buffer left by an earlier backend locks to null and so never matches, which makes BufferOf
  // upload the clip again.
  bool OwnedBy(const std::shared_ptr<int>& owner) const { return owner_.lock() == owner; }

 private:
  ALuint id_;
  std::weak_ptr<int> owner_;
};

class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

  ~OpenAlBackend() override {
    for (auto& [id, v] : voices_) {
      alSourceStop(v.source);
      // Detached first because OpenAL refuses to delete a buffer that a source still uses.
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
    }
    // Dropping the clips may free their buffers, so it happens while alive_ is held and the
    // context is current.
    voices_.clear();
    // Buffers of clips that outlive us stay with the context and go with it.
    alive_.reset();
    // A context must not be current when it is destroyed, and the device can close only after its
    // contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string_view Name() const override { return "openal"; }

  VoiceId CreateVoice() override {
    // Clears any older error, so that the check below speaks for alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return kNoVoice;
    // Every sound of the game is flat (2D): at the listener, no roll-off.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    VoiceId id = next_id_++;
    if (next_id_ == kNoVoice) next_id_ = 1;
    voices_[id] = Voice{source, nullptr};
    return id;
  }

  void DestroyVoice(VoiceId voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    alDeleteSources(1, &it->second.source);
    // Erased last: this may release the clip and with it the buffer, which by now is detached.
    voices_.erase(it);
  }

  void SetClip(VoiceId voice, AudioClipPtr clip) override {
    Voice* v = Get(voice);
    if (!v) return;
    // OpenAL rejects a buffer change on a playing or paused source, so the voice is stopped first.
    // The old buffer is detached before its clip is let go.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    v->clip = std::move(clip);
    if (!v->clip) return;
    const ALuint buffer = BufferOf(*v->clip);
    // An empty or refused clip yields 0 and leaves the source without a buffer, so playing it ends
    // at once.
    if (buffer != 0) alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
  }

  // Pitch is sent as a magnitude: -2 plays forward at double speed, and 0 becomes 0.01.
  void Apply(VoiceId voice, const VoiceSettings& s) override {
    Voice* v = Get(voice);
    if (!v) return;
    alSourcef(v->source, AL_GAIN, std::max(s.gain, 0.0f));
    // OpenAL takes no zero or negative pitch; the slowest it can go stands in.
    alSourcef(v->source, AL_PITCH, std::max(std::fabs(s.pitch), 0.01f));
    alSourcei(v->source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  }

  void Play(VoiceId voice, double offset) override {
    Voice* v = Get(voice);
    if (!v || !v->clip) return;
    alSourceStop(v->source);
    alSourceRewind(v->source);
    // Set after the rewind, so that the play call below picks it up. An offset outside the clip
    // starts from the beginning.
    if (offset > 0.0 && offset < v->clip->Length()) alSourcef(v->source, AL_SEC_OFFSET, static_cast<float>(offset));
    alSourcePlay(v->source);
  }

  void Pause(VoiceId voice) override {
    if (Voice* v = Get(voice); v && State(*v) == AL_PLAYING) alSourcePause(v->source);
  }

  void Resume(VoiceId voice) override {
    // alSourcePlay restarts a source that is already playing, so only a paused one may be resumed.
    if (Voice* v = Get(voice); v && State(*v) == AL_PAUSED) alSourcePlay(v->source);
  }

  void Stop(VoiceId voice) override {
    if (Voice* v = Get(voice)) {
      alSourceStop(v->source);
      alSourceRewind(v->source);
    }
  }

  void Seek(VoiceId voice, double offset) override {
    Voice* v = Get(voice);
    if (!v || !v->clip) return;
    // The negated test also sends NaN to the start.
    if (!(offset > 0.0) || offset >= v->clip->Length()) offset = 0.0;
    alSourcef(v->source, AL_SEC_OFFSET, static_cast<float>(offset));
  }

  VoiceState Query(VoiceId voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return {};
    const ALint state = State(it->second);
    VoiceState out;
    // Paused counts as playing, which is how the audio system tells a held sound from an ended
    // one.
    out.playing = state == AL_PLAYING || state == AL_PAUSED;
    out.paused = state == AL_PAUSED;
    if (out.playing) {
      ALfloat t = 0.0f;
      alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
      out.time = t;
    }
    return out;
  }

 private:
  struct Voice {
    ALuint source;
    AudioClipPtr clip;  // kept alive while its buffer is attached
  };

  static ALint State(const Voice& v) {
    // Should the query fail, the voice reads as stopped.
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state;
  }

  Voice* Get(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
  }

  // Uploads a clip once; later voices share the buffer.
  ALuint BufferOf(const AudioClip& clip) {
    // The cast gives null when the clip has no data yet or holds data of another type.
    if (auto* data = dynamic_cast<AlBuffer*>(clip.BackendData()); data && data->OwnedBy(alive_)) return data->Id();
    if (clip.Frames() == 0) return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // Size in bytes: 44100 samples of 16 bits make 88200.
    const auto bytes = static_cast<ALsizei>(clip.Samples().size() * sizeof(std::int16_t));
    alBufferData(buffer, format, clip.Samples().data(), bytes, clip.SampleRate());
    // Covers both making the buffer and filling it, since the error was cleared before the two
    // calls.
    if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
      Log::WarningF("Audio: OpenAL refused clip \"{}\" (error 0x{:x})", clip.Name(), static_cast<unsigned>(err));
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    // Cached on the clip, which then owns the buffer and frees it through AlBuffer.
    clip.SetBackendData(std::make_unique<AlBuffer>(buffer, alive_));
    return buffer;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  // The number is never read; the pointer's lifetime alone tells buffers whether the context still
  // exists.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::map<VoiceId, Voice> voices_;
  VoiceId next_id_ = 1;
};

}  // namespace

// Each failure path undoes what was opened before it: the context, if there is one, and then the
// device.
std::unique_ptr<AudioBackend> CreateOpenAlBackend() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::Info("Audio: no sound device could be opened; sound stays silent");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    Log::WarningF("Audio: the sound device \"{}\" gave no context; sound stays silent",
                  alcGetString(device, ALC_DEVICE_SPECIFIER));
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // Turns off distance attenuation for the whole context, in keeping with the flat sources that
  // CreateVoice makes.
  alDistanceModel(AL_NONE);
  Log::InfoF("Audio: playing through \"{}\"", alcGetString(device, ALC_DEVICE_SPECIFIER));
  return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace engine
