#pragma once

#include "controller/OCCitizenInfo.h"

#include "ui/Image.h"
#include "ui/View.h"

#include "platform/Value.h"

#include <string>
#include <vector>

// What the scene calls on the views of other libraries that it shows; each
// view implements the ones it answers. A view without one ignores the call.

// Puts itself on screen: on the window, or on `root` (the scene's root view).
class ShowsItself {
  public:
    virtual ~ShowsItself() = default;
    virtual void show(const ui::ViewPtr& root) = 0;
};

// The sign-in view: how many days are marked.
class CountsDayMarks {
  public:
    virtual ~CountsDayMarks() = default;
    virtual void setDayMarkCount(int count) = 0;
};

// The sign-in marks: fresh data.
class TakesUpdates {
  public:
    virtual ~TakesUpdates() = default;
    virtual void update(const platform::Value& data) = 0;
};

// Character creation: another look of the player's resident.
class ChangesCitizen {
  public:
    virtual ~ChangesCitizen() = default;
    virtual void changeCitizen(const OCCitizenInfoPtr& info) = 0;
};

// The follow popup: the followed player's id on the game server.
class KnowsServerID {
  public:
    virtual ~KnowsServerID() = default;
    virtual void setServerID(const std::string& uid) = 0;
};

// The store panel: the player's balance and whether a first charge is still to come.
class ShowsMoney {
  public:
    virtual ~ShowsMoney() = default;
    virtual void setMoney(const std::string& money) = 0;
    virtual void setFirstChargeFlag(bool flag) = 0;
};

// The store panel: turns to a page (9 the recharge page).
class TurnsPages {
  public:
    virtual ~TurnsPages() = default;
    virtual void showIndex(int page) = 0;
};

// The discount popup: the seconds left of its offer.
class CountsDown {
  public:
    virtual ~CountsDown() = default;
    virtual void setRmainTime(int seconds) = 0;
};

// The resident card: the follow button the controller makes and sets.
class HasFollowButton {
  public:
    virtual ~HasFollowButton() = default;
    virtual void setFollowButtonEnable(bool enabled, const std::string& title) = 0;
};

// The player card (2020): the player's figure and the new followers' badge.
class ShowsPlayerCard {
  public:
    virtual ~ShowsPlayerCard() = default;
    virtual void changeCitizen(const OCCitizenInfoPtr& citizen) = 0;
    virtual void addFollowCount(int count) = 0;
};

// Character creation: the pair of looks on show, and what the player chose
// (the look's template id, 0 none; the gender, 1 male, 0 female; the name as typed).
class CreatesCharacter {
  public:
    virtual ~CreatesCharacter() = default;
    virtual void changeCitizens(const std::vector<OCCitizenInfoPtr>& looks) = 0;
    virtual int chosenCitizenID() const = 0;
    virtual int chosenSex() const = 0;
    virtual std::string typedName() const = 0;
};

// The friends' ranking (2033): a row added by a follow, a row gone by an unfollow.
class KeepsRankRows {
  public:
    virtual ~KeepsRankRows() = default;
    virtual void insertOneData(const platform::Value& row) = 0;
    virtual void deleteOneData(const std::string& uid) = 0;
};

// The open share editor: the text as edited and the picture to post.
class EditsShare {
  public:
    virtual ~EditsShare() = default;
    virtual std::string editText() const = 0;
    virtual ui::ImagePtr uploadImage() const = 0;
};
