/*
 * Imitates an automation server with objects that know only their role and log what is invoked on
 * them. CreateObject hands out the application object, and Invoke on that or a later object hands
 * out the rest. All of them report to the one server, where Record logs the call, runs the hook
 * and throws the planned failure, in that order.
 */
#include "tests/support/RecordingWordServer.h"

#include "base/Error.h"

namespace softhyph::support {

namespace {

// Joins the kinds in the fixed order method, get, put, so a combined method and get call reads
// "method|get".
std::string KindName(InvokeKind kind) {
    std::string name;
    for (const auto& [bit, text] :
         {std::pair{InvokeKind::Method, "method"}, std::pair{InvokeKind::PropertyGet, "get"},
          std::pair{InvokeKind::PropertyPut, "put"}}) {
        if (!Includes(kind, bit))
            continue;
        if (!name.empty())
            name += '|';
        name += text;
    }
    return name;
}

class RecordingObject final : public AutomationObject {
  public:
    RecordingObject(RecordingWordServer& server, std::string role) : server_(server), role_(role) {
        // The destructor undoes this count through the same reference, so the server must outlive
        // its objects.
        ++server_.liveObjects;
    }
    ~RecordingObject() override { --server_.liveObjects; }

    std::optional<DispatchId> IdOfName(std::string_view name) override {
        if (name == server_.unknownMember)
            return std::nullopt;
        // The id is the name's index in this object's own list. Asking for a name twice gives two
        // ids that lead to the same name, and an id means nothing to another object.
        names_.emplace_back(name);
        return static_cast<DispatchId>(names_.size() - 1);
    }

    Automation Invoke(DispatchId member, InvokeKind kind, std::span<Variant> arguments) override {
        const std::string& name = names_.at(static_cast<std::size_t>(member));
        std::string call = role_ + "." + name + " " + KindName(kind) + "(";
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (i > 0)
                call += ", ";
            call += Describe(arguments[i]);
        }
        // Recorded before anything takes effect: when "Copy" is the call to fail, the clipboard
        // stays as it was, and a failing "Open" does not rename.
        server_.Record(call + ")");

        if (name == "Documents")
            return std::make_shared<RecordingObject>(server_, "documents");
        if (name == "ActiveDocument")
            return std::make_shared<RecordingObject>(server_, "document");
        if (name == "Range")
            return std::make_shared<RecordingObject>(server_, "range");
        // The first argument must be held as a string reference; std::get throws for any other
        // alternative.
        if (name == "Open" && server_.renameTo && !arguments.empty())
            std::get<std::reference_wrapper<std::string>>(arguments[0]).get() = *server_.renameTo;
        if (name == "Copy")
            server_.clipboard().SetContent(server_.copied);
        return nullptr;
    }

  private:
    RecordingWordServer& server_;
    std::string role_;
    std::vector<std::string> names_;
};

}  // namespace

void RecordingWordServer::Record(std::string call) {
    // Stored first, so the failing call also appears in `calls`. With failAt 0, the creation makes
    // the size 1, which equals 0 + 1, and throws.
    calls.push_back(std::move(call));
    if (onCall)
        onCall();
    if (failAt && calls.size() == *failAt + 1)
        throw Error(failure);
}

Automation RecordingWordServer::CreateObject(std::string_view programId) {
    Record("create " + std::string(programId));
    return std::make_shared<RecordingObject>(*this, "application");
}

}  // namespace softhyph::support
