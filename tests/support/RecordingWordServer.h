#pragma once

// A stand-in for the office program behind "Word.Application" that writes down every call made
// to it and can be told to fail at any of them.
//
// Calls are recorded as   create Word.Application
//                         application.Visible put(false)
//                         documents.Open method(ref "/tmp/a.doc", omitted, true)
// with the object's role (application, documents, document, range), the member, the invoke
// kind (method, get, put, method|get) and the arguments. Every member name is known except
// `unknownMember`. "Documents", "ActiveDocument" and "Range" give their objects; "Copy" puts
// `copied` on the clipboard.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "intake/Automation.h"
#include "intake/Clipboard.h"

namespace softhyph::support {

class RecordingWordServer final : public AutomationServer {
  public:
    explicit RecordingWordServer(Clipboard& clipboard) : clipboard_(clipboard) {}

    Automation CreateObject(std::string_view programId) override;

    // Call number n (0 is the creation) throws an Error with `failure` instead of answering.
    std::optional<std::size_t> failAt;
    std::string failure = "The office program failed.";
    // A member that IdOfName does not know.
    std::string unknownMember;
    // What "Open" leaves in the name it is given, when set.
    std::optional<std::string> renameTo;
    ClipboardContent copied;
    // Runs at every call, before it is answered.
    std::function<void()> onCall;

    std::vector<std::string> calls;
    // Objects created and not yet released.
    int liveObjects = 0;

    // Records a call, and throws when it is the one to fail.
    void Record(std::string call);
    Clipboard& clipboard() { return clipboard_; }

  private:
    Clipboard& clipboard_;
};

// The office server a window is given: the recording stand-in, until a test puts another (such
// as LibreOffice's own server on a stand-in program) in its place.
class ReplaceableServer final : public AutomationServer {
  public:
    Automation CreateObject(std::string_view programId) override {
        return server->CreateObject(programId);
    }
    std::unique_ptr<AutomationServer> server;
};

}  // namespace softhyph::support
