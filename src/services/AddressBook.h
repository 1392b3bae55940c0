#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The phone's address book: whether the game may read it, and its people
// in the book's order. Main thread only, except where a call says otherwise.
class AddressBook {
  public:
    // One phone number with the label the book gives it ("_$!<Mobile>!$_",
    // "iPhone", "_$!<Work>!$_", or a label the owner typed).
    struct Phone {
        std::string label;
        std::string value;
    };
    // One person; an empty name part is one the person does not have.
    struct Person {
        int recordId = 0;
        std::string firstName;
        std::string lastName;
        std::vector<Phone> phones;
        // The person's picture as a PNG thumbnail; none without a picture.
        std::optional<std::string> thumbnail;
    };
    // The owner's answer to the access request: true when granted. It comes
    // on another thread (the permission dialog's), never on the main thread.
    using AccessAnswer = std::function<void(bool granted)>;

    virtual ~AddressBook() = default;
    virtual void requestAccess(AccessAnswer answer) = 0;
    virtual std::vector<Person> allPeople() = 0;
};

// The address book on this machine: the people come from a JSON file, read
// afresh for every call, and the owner's answer to the access request is
// set by the deployment or the test and given on a thread of its own.
//
// The file: an array of people, each {"recordId": 12, "firstName": "三",
// "lastName": "张", "phones": [{"label": "_$!<Mobile>!$_", "value":
// "13800000000"}], "thumbnail": "zhang.png"}; every key may be missing. A
// thumbnail path is taken from the file's folder; a picture larger than 1 MiB
// or unreadable is left out. A missing file is an empty book; a malformed
// one is an empty book with an error line naming the file.
class ScriptedAddressBook : public AddressBook {
  public:
    static constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;
    static constexpr std::size_t kMaxThumbnailSize = 1024 * 1024;

    // `file` empty: no people.
    explicit ScriptedAddressBook(std::string file = std::string(), bool granted = true)
        : file_(std::move(file)), granted_(granted) {}
    // Waits for the answer thread still running.
    ~ScriptedAddressBook() override;
    ScriptedAddressBook(const ScriptedAddressBook&) = delete;
    ScriptedAddressBook& operator=(const ScriptedAddressBook&) = delete;

    void requestAccess(AccessAnswer answer) override;
    std::vector<Person> allPeople() override;

    void setFile(std::string file) { file_ = std::move(file); }
    void setGranted(bool granted) { granted_ = granted; }
    // The thread the last access answer was given on.
    std::thread::id lastAnswerThread() const;

  private:
    std::string file_;
    bool granted_;
    std::thread answering_;
    mutable std::mutex mutex_;
    std::thread::id answerThread_;
};
