#pragma once

#include "ui/Image.h"

#include <memory>
#include <string>

// One contact the player may invite: a person of the address book with a
// name and a mobile number. The address-book panel (2026) lists them.
class IphoneContact {
  public:
    std::string recordID;      // the person's record id, as "%d"
    std::string contactName;   // last name followed directly by the first name, or the one that exists
    std::string contactMobile; // the mobile number as stored
    std::string pinyin;        // the sort key: one upper-case letter for a Chinese or Latin name
    ui::ImagePtr photo;        // 40 × screen scale pixels square, or none

    // "recordID:<id>; contactName:<name>; contantMobile:<mobile>".
    std::string description() const;
};

using IphoneContactPtr = std::shared_ptr<IphoneContact>;
