/*
 * Builds the invitation list from an address book. checkIsValid asks for access and blocks until
 * the answer arrives. allPerson then turns each person into a contact, drops those without a name
 * or a mobile number, and sorts the rest by the pinyin key. The book comes from setSetup. With
 * none set, an empty book that always grants access is used, so the list comes back empty rather
 * than refused.
 */
#include "social/AddressBookManager.h"

#include "social/IphoneContact.h"
#include "social/PinyinInitial.h"

#include "services/AddressBook.h"

#include "shell/QYGlobal.h"

#include "controller/ControllerSetup.h"
#include "controller/MainViewInterface.h"

#include <algorithm>
#include <semaphore>

namespace {

// The address book the game may read with nobody in it.
class EmptyAddressBook : public AddressBook {
  public:
    void requestAccess(AccessAnswer answer) override { answer(true); }
    std::vector<Person> allPeople() override { return {}; }
};

EmptyAddressBook& emptyBook() {
    static EmptyAddressBook book;
    return book;
}

// The person as a contact; none without a name or a mobile number.
std::shared_ptr<IphoneContact> contactOf(const AddressBook::Person& person) {
    auto contact = std::make_shared<IphoneContact>();
    // Family name, then given name, with no space between.
    contact->contactName = person.lastName + person.firstName;
    // Each phone with either label overwrites the previous one, so the last such number in the
    // person's list is kept.
    for (const AddressBook::Phone& phone : person.phones)
        if (phone.label == AddressBookManager::kMobileLabel || phone.label == AddressBookManager::kIphoneLabel)
            contact->contactMobile = phone.value;
    if (contact->contactName.empty() || contact->contactMobile.empty()) return nullptr;
    contact->recordID = std::to_string(person.recordId);
    contact->pinyin = PinyinInitial::sortKey(contact->contactName);
    if (person.thumbnail) {
        if (ui::ImagePtr picture = ui::Image::fromPngData(*person.thumbnail)) {
            // Points times the screen scale: at scale 2 the photo becomes 80 by 80 pixels at image
            // scale 1.
            double side = AddressBookManager::kPhotoSide * QYGlobal::scale();
            contact->photo = picture->resized({side, side}, 1);
        }
    }
    return contact;
}

} // namespace

AddressBookManager& AddressBookManager::getInstance() {
    static AddressBookManager manager;
    return manager;
}

void AddressBookManager::setSetup(Setup setup) { getInstance().setup_ = setup; }

void AddressBookManager::resetForTests() { getInstance().setup_ = {}; }

bool AddressBookManager::checkIsValid() {
    AddressBook& book = setup_.book ? *setup_.book : emptyBook();
    // The answer comes on the dialog's thread and may outlive this wait by
    // the moment between its release and its return: it shares the state.
    struct Answer {
        std::binary_semaphore ready{0};
        bool granted = false;
    };
    auto answer = std::make_shared<Answer>();
    book.requestAccess([answer](bool granted) {
        answer->granted = granted;
        answer->ready.release();
    });
    // Blocks the calling thread until the callback releases. If requestAccess answers at once, the
    // release has already happened and acquire returns straight away.
    answer->ready.acquire();
    return answer->granted;
}

platform::Value AddressBookManager::allPerson() {
    if (!checkIsValid()) {
        ControllerSetup::scene().showNotification(kAccessNotice);
        // A null Value, not an empty array, tells the caller that access was refused.
        return {};
    }
    AddressBook& book = setup_.book ? *setup_.book : emptyBook();
    std::vector<std::shared_ptr<IphoneContact>> contacts;
    for (const AddressBook::Person& person : book.allPeople())
        if (auto contact = contactOf(person)) contacts.push_back(std::move(contact));
    // The sort is stable, so contacts with equal keys keep the book's order.
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const auto& a, const auto& b) { return a->pinyin < b->pinyin; });
    platform::Value list = platform::Value::Array{};
    for (auto& contact : contacts)
        list.append(platform::Value::object(std::move(contact)));
    return list;
}
