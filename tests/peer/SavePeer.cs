// The peer of our save codec: the runtime's own binary formatter with the
// game's record classes declared field for field. It writes reference files
// for our reader and prints files our writer made, in one text form that
// both sides share (see expected_*.txt).
//
// Build: mcs -out:Assembly-CSharp.exe SavePeer.cs (the assembly name is part
// of every class name in the files).
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

public enum NewItemStatus { Locked = 0, New = 1, Checked = 2 }

[Serializable]
public class GameStat {
  public string statID;
  public string statDescr;
  public int statCount;
  public string statIconID;
  public bool isVisible;
}

[Serializable]
public class PlayerCharacterData {
  public string CurrSelected;
  public Dictionary<string, bool> UnlockDict;
}

[Serializable]
public class PlayerPlatformData {
  public string CurrSelected;
  public Dictionary<string, bool> UnlockDict;
}

[Serializable]
public class PickupWordsData {
  public int currentWordIndex;
  public int lastPickedLetterIndex;
  public int lastCompletedWordIndex;
}

[Serializable]
public class GameUpgradesData {
  public int KickForceLevel;
  public int MaxScoreLevel;
  public int OfflineEarningsLevel;
  public int m_SpeedLevel;
  public DateTime LastOfflineStamp;
}

[Serializable]
public class PlayerData {
  public int Level;
  public int SubLevel;
  public int StageLevel;
  public int GroupID;
  public int PoolIndex;
  public int CurrColorPaletteIndex;
}

[Serializable]
public class SaveData {
  public int Highscore;
  public int EndlessScore;
  public string TimeData;
  public int EndlessTimes;
  public int TodayGetEndless;
  public Dictionary<string, GameStat> GameStats;
  public PlayerCharacterData playerCharacterData;
  public PlayerPlatformData playerPlatformData;
  public PickupWordsData pickupWordsData;
  public GameUpgradesData gameUpgradesData;
  public Dictionary<string, NewItemStatus> gameItemsNewStatusMap;
  public PlayerData playerData;
}

namespace KESTOVirtualStorage {
  [Serializable]
  public class VirtualItem {
    public enum VirtualItemType { Consumable = 0, NonConsumable = 1 }
    public string _itemID;
    public long _balance;
    public string Name;
    public string Description;
    public VirtualItemType ItemType;
    public string OptionalIconID;
  }

  [Serializable]
  public class VirtualStorageData {
    public Dictionary<string, VirtualItem> items;
  }
}

public static class SavePeer {
  static string B(bool b) { return b ? "true" : "false"; }
  static string S(string s) { return s == null ? "<null>" : "\"" + s + "\""; }

  // The shared reference states; the C++ side builds the same ones.
  static SaveData FullSave() {
    var s = new SaveData();
    s.Highscore = 1234;
    s.EndlessScore = 56;
    s.TimeData = "1226";
    s.EndlessTimes = 1;
    s.TodayGetEndless = 0;
    s.GameStats = new Dictionary<string, GameStat>();
    s.GameStats.Add("STAT_HIGHSCORE", new GameStat { statID = "STAT_HIGHSCORE", statDescr = "Highscore", statCount = 1234, statIconID = "", isVisible = true });
    s.GameStats.Add("STAT_PLAY_COUNT", new GameStat { statID = "STAT_PLAY_COUNT", statDescr = "Play Count", statCount = 9, statIconID = "", isVisible = true });
    s.GameStats.Add("STAT_PLAY_TIME", new GameStat { statID = "STAT_PLAY_TIME", statDescr = "Time Played", statCount = 3600, statIconID = "", isVisible = false });
    s.GameStats.Add("STAT_LAST_PERFECT", new GameStat { statID = "STAT_LAST_PERFECT", statDescr = "Last Perfect", statCount = -1, statIconID = null, isVisible = false });
    s.playerCharacterData = new PlayerCharacterData { CurrSelected = "StickmanPengke", UnlockDict = new Dictionary<string, bool>() };
    s.playerCharacterData.UnlockDict.Add("StickmanDefault", true);
    s.playerCharacterData.UnlockDict.Add("StickmanPengke", true);
    s.playerCharacterData.UnlockDict.Add("StickmanXiaochou", false);
    s.playerPlatformData = new PlayerPlatformData { CurrSelected = "PlatformDefault", UnlockDict = new Dictionary<string, bool>() };
    s.playerPlatformData.UnlockDict.Add("PlatformDefault", true);
    s.pickupWordsData = new PickupWordsData { currentWordIndex = 3, lastPickedLetterIndex = 2, lastCompletedWordIndex = 1 };
    s.gameUpgradesData = new GameUpgradesData { KickForceLevel = 4, MaxScoreLevel = 76, OfflineEarningsLevel = 6, m_SpeedLevel = 7,
                                                LastOfflineStamp = new DateTime(2026, 12, 26, 7, 0, 0, DateTimeKind.Utc) };
    s.gameItemsNewStatusMap = new Dictionary<string, NewItemStatus>();
    s.gameItemsNewStatusMap.Add("StickmanDefault", NewItemStatus.Checked);
    s.gameItemsNewStatusMap.Add("StickmanPengke", NewItemStatus.New);
    s.gameItemsNewStatusMap.Add("StickmanXiaochou", NewItemStatus.Locked);
    s.gameItemsNewStatusMap.Add("PlatformDefault", NewItemStatus.Checked);
    s.playerData = new PlayerData { Level = 12, SubLevel = 2, StageLevel = 3, GroupID = 1, PoolIndex = 0, CurrColorPaletteIndex = 0 };
    return s;
  }

  // The first file of a fresh game: no statistics yet, and an old file's
  // missing day stamp.
  static SaveData FreshSave() {
    var s = new SaveData();
    s.TimeData = null;
    s.EndlessTimes = 2;
    s.GameStats = new Dictionary<string, GameStat>();
    s.playerCharacterData = new PlayerCharacterData { CurrSelected = "StickmanDefault", UnlockDict = new Dictionary<string, bool>() };
    s.playerCharacterData.UnlockDict.Add("StickmanDefault", true);
    s.playerPlatformData = new PlayerPlatformData { CurrSelected = "PlatformDefault", UnlockDict = new Dictionary<string, bool>() };
    s.playerPlatformData.UnlockDict.Add("PlatformDefault", true);
    s.pickupWordsData = new PickupWordsData { currentWordIndex = 0, lastPickedLetterIndex = -1, lastCompletedWordIndex = -1 };
    s.gameUpgradesData = new GameUpgradesData { KickForceLevel = 1, MaxScoreLevel = 1, OfflineEarningsLevel = 1, m_SpeedLevel = 1,
                                                LastOfflineStamp = new DateTime(0, DateTimeKind.Utc) };
    s.gameItemsNewStatusMap = new Dictionary<string, NewItemStatus>();
    s.gameItemsNewStatusMap.Add("StickmanDefault", NewItemStatus.Locked);
    s.gameItemsNewStatusMap.Add("PlatformDefault", NewItemStatus.Locked);
    s.playerData = new PlayerData { Level = 1, SubLevel = 1, StageLevel = 1 };
    return s;
  }

  static KESTOVirtualStorage.VirtualStorageData Storage() {
    var d = new KESTOVirtualStorage.VirtualStorageData { items = new Dictionary<string, KESTOVirtualStorage.VirtualItem>() };
    foreach (var e in new[] { new { id = "XP", b = 0L }, new { id = "Coins", b = 12345678901L }, new { id = "Gems", b = 7L } }) {
      d.items.Add(e.id, new KESTOVirtualStorage.VirtualItem { _itemID = e.id, _balance = e.b, Name = e.id, Description = e.id,
                                                               ItemType = KESTOVirtualStorage.VirtualItem.VirtualItemType.Consumable, OptionalIconID = "" });
    }
    return d;
  }

  static string Print(SaveData s) {
    var o = new StringBuilder();
    o.Append("Highscore ").Append(s.Highscore).Append('\n');
    o.Append("EndlessScore ").Append(s.EndlessScore).Append('\n');
    o.Append("TimeData ").Append(S(s.TimeData)).Append('\n');
    o.Append("EndlessTimes ").Append(s.EndlessTimes).Append('\n');
    o.Append("TodayGetEndless ").Append(s.TodayGetEndless).Append('\n');
    o.Append("GameStats ").Append(s.GameStats.Count).Append('\n');
    foreach (var kv in s.GameStats) {
      var g = kv.Value;
      o.Append("  ").Append(S(kv.Key)).Append(' ').Append(S(g.statID)).Append(' ').Append(S(g.statDescr)).Append(' ')
          .Append(g.statCount).Append(' ').Append(S(g.statIconID)).Append(' ').Append(B(g.isVisible)).Append('\n');
    }
    PrintSkins(o, "playerCharacterData", s.playerCharacterData.CurrSelected, s.playerCharacterData.UnlockDict);
    PrintSkins(o, "playerPlatformData", s.playerPlatformData.CurrSelected, s.playerPlatformData.UnlockDict);
    var w = s.pickupWordsData;
    o.Append("pickupWordsData ").Append(w.currentWordIndex).Append(' ').Append(w.lastPickedLetterIndex).Append(' ').Append(w.lastCompletedWordIndex).Append('\n');
    var u = s.gameUpgradesData;
    o.Append("gameUpgradesData ").Append(u.KickForceLevel).Append(' ').Append(u.MaxScoreLevel).Append(' ').Append(u.OfflineEarningsLevel)
        .Append(' ').Append(u.m_SpeedLevel).Append(' ').Append(u.LastOfflineStamp.Ticks).Append(' ').Append((int)u.LastOfflineStamp.Kind).Append('\n');
    o.Append("gameItemsNewStatusMap ").Append(s.gameItemsNewStatusMap.Count).Append('\n');
    foreach (var kv in s.gameItemsNewStatusMap) o.Append("  ").Append(S(kv.Key)).Append(' ').Append((int)kv.Value).Append('\n');
    var p = s.playerData;
    o.Append("playerData ").Append(p.Level).Append(' ').Append(p.SubLevel).Append(' ').Append(p.StageLevel).Append(' ').Append(p.GroupID)
        .Append(' ').Append(p.PoolIndex).Append(' ').Append(p.CurrColorPaletteIndex).Append('\n');
    return o.ToString();
  }

  static void PrintSkins(StringBuilder o, string name, string selected, Dictionary<string, bool> unlock) {
    o.Append(name).Append(' ').Append(S(selected)).Append(' ').Append(unlock.Count).Append('\n');
    foreach (var kv in unlock) o.Append("  ").Append(S(kv.Key)).Append(' ').Append(B(kv.Value)).Append('\n');
  }

  static string Print(KESTOVirtualStorage.VirtualStorageData d) {
    var o = new StringBuilder();
    o.Append("items ").Append(d.items.Count).Append('\n');
    foreach (var kv in d.items) {
      var i = kv.Value;
      o.Append("  ").Append(S(kv.Key)).Append(' ').Append(S(i._itemID)).Append(' ').Append(i._balance).Append(' ').Append(S(i.Name)).Append(' ')
          .Append(S(i.Description)).Append(' ').Append((int)i.ItemType).Append(' ').Append(S(i.OptionalIconID)).Append('\n');
    }
    return o.ToString();
  }

  static object Load(string path) {
    using (var f = File.OpenRead(path)) return new BinaryFormatter().Deserialize(f);
  }
  static void Store(string path, object o) {
    using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, o);
  }

  public static int Main(string[] args) {
    if (args.Length != 2) {
      Console.Error.WriteLine("usage: Assembly-CSharp.exe write-full|write-fresh|write-storage|print-save|print-storage FILE");
      return 2;
    }
    var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
    stdout.NewLine = "\n";
    switch (args[0]) {
      case "write-full": Store(args[1], FullSave()); break;
      case "write-fresh": Store(args[1], FreshSave()); break;
      case "write-storage": Store(args[1], Storage()); break;
      case "print-save": stdout.Write(Print((SaveData)Load(args[1]))); break;
      case "print-storage": stdout.Write(Print((KESTOVirtualStorage.VirtualStorageData)Load(args[1]))); break;
      default: Console.Error.WriteLine("unknown mode " + args[0]); return 2;
    }
    stdout.Flush();
    return 0;
  }
}
