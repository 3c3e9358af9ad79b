#pragma once
// The application's target frame rate and the pacing that holds a window
// loop to it. A display may refresh at 120 or 144 Hz; the game is tuned for
// its target and must not run faster because the screen does.
namespace engine {

class Application {
 public:
  // Frames a second the loop aims for; 0 or less runs as fast as the
  // display lets it (the default until the game asks for a rate).
  static void SetTargetFrameRate(int rate);
  static int TargetFrameRate();
};

// Says how long a loop waits after a frame so frames begin one period apart.
// A frame that ran late does not make the next ones hurry to catch up.
class FramePacer {
 public:
  // `now`: a steady clock in seconds, read after the frame's work (and its
  // present). Returns the seconds to wait before the next frame begins.
  double WaitAfterFrame(double now, int target_rate);

 private:
  double next_start_ = -1.0;
};

}  // namespace engine
