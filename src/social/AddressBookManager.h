#pragma once

#include "platform/Value.h"

class AddressBook;

// Reads the phone's contacts for the text-message invitations: the people
// with a name and a mobile number, sorted by the pinyin initial of the name.
// One for the process. Main thread.
class AddressBookManager {
  public:
    // The notice shown when the player has not let the game read the contacts.
    static constexpr const char* kAccessNotice =
        "此功能需要访问通讯录，请在设置->隐私->通讯录->栖云大楼，开启访问权限。";
    // The platform's label of a mobile number, and the other label that counts as one.
    static constexpr const char* kMobileLabel = "_$!<Mobile>!$_";
    static constexpr const char* kIphoneLabel = "iPhone";
    // A contact's picture is a square of this many points (times the screen scale in pixels).
    static constexpr double kPhotoSide = 40;

    struct Setup {
        // The address book; none: an empty book the game may read.
        AddressBook* book = nullptr;
    };

    static AddressBookManager& getInstance();
    static void setSetup(Setup setup);
    static void resetForTests();

    // Whether the game may read the address book. Asks the player when the
    // book has not been answered yet and waits here, on the calling thread,
    // until the answer comes on the dialog's thread.
    bool checkIsValid();
    // The contacts (IphoneContact objects in a Value array), sorted by their
    // key; null, after the access notice, when the player refused. Read
    // afresh on every call.
    platform::Value allPerson();

  private:
    AddressBookManager() = default;
    Setup setup_;
};
