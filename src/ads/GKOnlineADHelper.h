#pragma once
// The in-house ads configured through the online parameters: chooses the next in-ad and out-ad
// by weight, keeps the batch list, and has their pictures downloaded ahead of time. The stored
// "OnlineAD_%d" keys tell which address's picture is on disk. Main thread only.
#include <string>
#include <vector>

#include "ads/OnlineADInfo.h"

class GKOnlineADHelper {
 public:
  // Ad kinds; each is configured under its own parameter base name.
  enum GKADType { kInAD = 1, kOutAD = 2, kBatchAD = 3 };

  static GKOnlineADHelper* getInstance();

  // Every kind, in-ad first.
  void updateADData();
  // Refreshes one kind; a configuration problem is logged and leaves the earlier state.
  void updateOnlineAD(int kind);
  // The picture of `info` is on disk: remembers its address under the ad's id.
  void downloadADCallback(const OnlineADInfo& info);

  void setNextOutADInfo(const OnlineADInfo& info) { _nextOutADInfo = info; }
  void setNextInADInfo(const OnlineADInfo& info) { _nextInADInfo = info; }
  const OnlineADInfo& getNextOutADInfo() const { return _nextOutADInfo; }
  const OnlineADInfo& getNextInADInfo() const { return _nextInADInfo; }
  const std::vector<int>& getBatchADIds() const { return _batchADIds; }

  // Index of the entry that u = c × (sum of weights) falls on, c in [0, 1); -1 when no entry
  // has a positive weight.
  static int chooseByWeight(const std::vector<OnlineADInfo>& ads, float c);

  // The ads of one configuration text (`key` names it in log lines), appended to `ads`: each
  // needs an integer "ID" from 0, and a usable "Wt" when `weighted`. False (logged) when the
  // text is not JSON; a text without an "ADs" array is an empty list.
  static bool parseADList(const std::string& key, const std::string& text, bool weighted,
                          std::vector<OnlineADInfo>& ads);
  // The addresses of an "ADInfo_%d" text into `info`; false (logged) when it is not a JSON
  // object.
  static bool parseADInfo(const std::string& key, const std::string& text, OnlineADInfo& info);

  GKOnlineADHelper(const GKOnlineADHelper&) = delete;
  GKOnlineADHelper& operator=(const GKOnlineADHelper&) = delete;

 private:
  GKOnlineADHelper() = default;
  void initSelf();
  // Fills in the addresses from "ADInfo_%d"; false (logged) when that text does not parse.
  bool readADInfo(OnlineADInfo& info) const;

  std::vector<int> _batchADIds;
  OnlineADInfo _nextOutADInfo;
  OnlineADInfo _nextInADInfo;
};
