/*
 * Formats a contact's id, name and mobile number as one line.
 */
#include "social/IphoneContact.h"

std::string IphoneContact::description() const {
    return "recordID:" + recordID + "; contactName:" + contactName + "; contantMobile:" + contactMobile;
}
