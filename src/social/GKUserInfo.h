#pragma once
// One user in a list row: the avatar in its frame, the nickname (the player's own name in another
// colour), a guest mark, and optionally the score.
#include <string>

#include "floe/core/Node.h"

namespace floe {
class Label;
class Sprite;
class Texture2D;
}  // namespace floe

class GKUserInfo : public floe::Node {
 public:
  static GKUserInfo* create(bool showScore);
  bool init(bool showScore);
  ~GKUserInfo() override;

  void updateUid(int uid);
  void updateNickName(const std::string& name, bool isMe);
  void updateScore(int score);
  void updateGuestInfo(bool guest);
  // Shows the picture at `path` as the avatar; an empty path or an unreadable picture brings the
  // default avatar back.
  void updateAvatar(const std::string& path);
  // Shows the avatar `source` shows, on the same texture (no second decode): the default avatar
  // when `source` could not show the picture; an animated GIF is read from `path` again.
  void shareAvatar(GKUserInfo* source, const std::string& path);
  // The downloaded avatar's texture; null while the default avatar shows.
  floe::Texture2D* getAvatarTexture();

  int getUid() const { return _uid; }
  const std::string& getNickname() const { return _nickname; }
  int getScore() const { return _score; }
  bool isGuest() const { return _guest; }

  floe::Sprite* getAvatar() const { return _avatar; }
  floe::Label* getNameLabel() const { return _nameLabel; }
  floe::Label* getScoreLabel() const { return _scoreLabel; }

  const char* getTypeName() const override { return "GKUserInfo"; }

 private:
  bool _showScore = false;
  int _uid = 0;
  std::string _nickname;
  int _score = 0;
  bool _guest = false;
  floe::Sprite* _avatar = nullptr;
  floe::Label* _nameLabel = nullptr;
  floe::Label* _scoreLabel = nullptr;
  floe::Sprite* _guestMark = nullptr;
};
