#pragma once

// A small late-bound automation interface: objects whose members are called by name, as an
// office program offers its objects to other programs.
//
// A call names a member, says how it is invoked (a method, a property read, a property write,
// or "method or property read" for members that are either) and passes variant arguments, first
// argument first. Its result is an object or nothing. A property write takes the new value as
// its one argument.
//
//   Variant visible[] = {false};
//   Call(*word, "Visible", InvokeKind::PropertyPut, visible);
//   Automation documents = Call(*word, "Documents", InvokeKind::Method | InvokeKind::PropertyGet);
//   std::string name = "/home/anna/report.doc";
//   Variant open[] = {std::ref(name), Omitted{}, true};
//   Call(*documents, "Open", InvokeKind::Method, open);  // `name` holds what the server left
//
// Failures are Errors with the user-facing message: the server's own for a call it refuses, and
// "Method 'Name' not supported by automation object" for a member the object does not know.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace softhyph {

enum class InvokeKind : unsigned { Method = 1, PropertyGet = 2, PropertyPut = 4 };

constexpr InvokeKind operator|(InvokeKind a, InvokeKind b) {
    return static_cast<InvokeKind>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// Whether `kinds` includes `kind`.
constexpr bool Includes(InvokeKind kinds, InvokeKind kind) {
    return (static_cast<unsigned>(kinds) & static_cast<unsigned>(kind)) != 0;
}

// An argument left out: the server takes its default.
struct Omitted {
    friend bool operator==(Omitted, Omitted) = default;
};

// A boolean, a 32-bit integer, a string passed by reference (the server may change it, and the
// caller reads it back after the call), or an argument left out.
using Variant = std::variant<Omitted, bool, std::int32_t, std::reference_wrapper<std::string>>;

// A variant as recordings and messages show it: omitted, true, false, 0, ref "name".
std::string Describe(const Variant& value);

using DispatchId = std::int32_t;

class AutomationObject;
using Automation = std::shared_ptr<AutomationObject>;

class AutomationObject {
  public:
    virtual ~AutomationObject() = default;
    // The identifier of the member called `name`, or nothing when the object has none.
    virtual std::optional<DispatchId> IdOfName(std::string_view name) = 0;
    // Calls the member. The result is an object, or null for nothing.
    virtual Automation Invoke(DispatchId member, InvokeKind kind, std::span<Variant> arguments) = 0;
};

// Resolves `member` just before invoking it.
Automation Call(AutomationObject& object, std::string_view member, InvokeKind kind,
                std::span<Variant> arguments = {});

// The same for a member whose result must be an object: throws "'Name' gave no object" when
// the result is nothing.
Automation CallForObject(AutomationObject& object, std::string_view member, InvokeKind kind,
                         std::span<Variant> arguments = {});

// Creates objects by program identifier, such as "Word.Application".
class AutomationServer {
  public:
    virtual ~AutomationServer() = default;
    // Throws an Error that says why when the identifier is unknown or its program cannot start.
    virtual Automation CreateObject(std::string_view programId) = 0;
};

}  // namespace softhyph
