// The server on standard input and output.
#include "lsp/JsonRpc.h"
#include "lsp/LanguageServer.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <unistd.h>

namespace {

class TInput final : public TByteSource {
public:
    std::size_t Read(char* into, std::size_t room) override {
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, into, room);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR)
                return 0;
        }
    }
};

// Messages from both threads go out whole, one after the other.
class TOutput final : public TMessageSink {
public:
    void Send(std::string_view json) override {
        const std::string framed = FrameMessage(json);
        const std::lock_guard lock(FMutex);
        for (std::size_t done = 0; done < framed.size() && !FBroken;) {
            const ssize_t n = ::write(STDOUT_FILENO, framed.data() + done, framed.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EINTR)
                FBroken = true; // the editor has gone; its input ends too
        }
    }

private:
    std::mutex FMutex;
    bool FBroken = false;
};

} // namespace

int RunLanguageServer(const TServerSettings& settings) {
    // An editor that goes away closes the pipe: a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    TInput input;
    TOutput output;
    TMessageReader reader(input);
    TLanguageServer server(output, settings);
    std::string body;
    std::string why;
    while (!server.Exited()) {
        switch (reader.Next(body, why)) {
        case TMessageReader::TResult::Message:
            server.Handle(std::move(body));
            body = std::string();
            break;
        case TMessageReader::TResult::Broken:
            server.Unreadable(why);
            break;
        case TMessageReader::TResult::TooLarge:
            server.Unreadable("the message is larger than the largest story");
            break;
        case TMessageReader::TResult::End:
            return 1; // the protocol: no exit notification, exit code 1
        }
    }
    return server.ExitCode();
}
