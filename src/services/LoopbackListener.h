#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

// A small HTTP listener on 127.0.0.1 at a free port, where the browser comes
// back to the game; the port is its own (no other socket may bind it). One
// thread accepts the connections and reads their requests as they come in,
// two answer the requests read whole, one each. Whatever a browser or
// another local program does with it, it holds little and never holds its
// owner up:
// - at most kMaxConnections connections at once; when all places are taken,
//   a newcomer pushes out the oldest request begun and not finished, else
//   the oldest connection that has sent nothing yet and has had
//   kSendGraceSeconds to send it (a browser's return comes whole a moment
//   after it connects); when none can go, all holding requests read whole
//   or connections within their grace, the newcomer waits its turn in the
//   system's queue, where what it sends waits with it: taken a moment
//   later, its request is read whole at once. (Turned away instead, a
//   browser's return would lose to programs that keep every place fresh.)
// - a connection gets kRequestLineSeconds from its arrival for its request
//   line and kRequestSeconds for its whole request and the answer, however
//   slowly it sends, then it is closed; a request is its head (a return
//   has no body), and one longer than kMaxRequestBytes is refused;
// - every answer closes its connection ("Connection: close");
// - close() returns at once: the port stops taking connections, the threads
//   let go of theirs and end by themselves soon after (they share what they
//   use, so the listener's owner may go first).
class LoopbackListener {
  public:
    static constexpr double kRequestLineSeconds = 1;
    static constexpr double kRequestSeconds = 5;
    static constexpr double kSendGraceSeconds = kRequestLineSeconds / 2;
    static constexpr std::size_t kMaxConnections = 8;
    static constexpr std::size_t kMaxRequestBytes = 16 * 1024;
    static constexpr int kWorkers = 2;

    // Answers one GET of the path; runs on an answering thread.
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Binds 127.0.0.1 at a free port; null when none could be had. Nothing
    // is taken from the port before listen().
    static std::unique_ptr<LoopbackListener> bind();
    // Closes.
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const;
    // Starts taking connections; GET `path` is answered by the handler.
    // False when the threads could not start (the listener is then closed).
    bool listen(const std::string& path, Handler handler);
    // Takes no more connections and lets go of those it has; the handler is
    // not running when this returns and runs no more. Returns without
    // waiting for any client. Not from the handler.
    void close();

  private:
    struct State; // shared with the listener's threads

    explicit LoopbackListener(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};
