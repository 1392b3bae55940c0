#pragma once

#include "platform/Value.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What the game server must hear of a change the player made that nothing
// else tells it of: a famous resident bought (1042), a Sina Weibo friend who
// moved in (1006). Each telling is kept in the save beside its change (key
// "t": a list of {"action", "data"}, oldest first, present only when there
// are any), so that the save on disk holds both or neither; it goes to the
// server once that save is on disk, and again at each login until the server
// answers it (a telling on its way when the game ends, or whose connection
// failed, is told at the next login; the server may hear of one twice, never
// of none). At most kMostTellings: past them the oldest is dropped, with a
// line. Main thread.
class ServerTellings {
  public:
    static constexpr const char* kSaveKey = "t";
    static constexpr std::size_t kMostTellings = 100;

    enum class State {
        AwaitingSave, // the save that holds its change is not on disk yet
        OnItsWay,     // sent, its answer not in
        Waiting,      // to be told at the next login
    };
    struct Telling {
        std::uint64_t number = 0;
        int action = 0;
        platform::Value data;
        State state = State::AwaitingSave;
    };

    static ServerTellings& getInstance();
    static void resetForTests();

    // Whether a change of that action is kept until the server answers its telling.
    static bool isKept(int action);

    // Keeps a telling of a change made now; its number.
    std::uint64_t add(int action, platform::Value data);
    // The telling of that number, or none (answered, or dropped).
    Telling* find(std::uint64_t number);
    // The server answered it: gone.
    void remove(std::uint64_t number);
    // The numbers of the tellings that wait for the next login.
    std::vector<std::uint64_t> waiting() const;
    const std::vector<Telling>& all() const { return tellings_; }

    // Puts the tellings in a save's text being built.
    void addTo(platform::Value& save) const;
    // Takes the tellings of the save read (each to be told at the next
    // login); those of an action not kept, or whose data is not a
    // dictionary of identifiers, are left out.
    void readFrom(const platform::Value& save);

  private:
    std::vector<Telling> tellings_;
    std::uint64_t next_ = 1;
};
