/*
 * Resolves a member's name to an identifier on the object itself, then invokes it, turning an
 * unknown name, or a null result where an object is required, into an Error.
 */
#include "intake/Automation.h"

#include "base/Error.h"

namespace softhyph {

std::string Describe(const Variant& value) {
    struct Describer {
        std::string operator()(Omitted) const { return "omitted"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        // The string is read through the reference at this moment, so describing an argument after
        // the call shows what the server left in it.
        std::string operator()(const std::reference_wrapper<std::string>& s) const {
            return "ref \"" + s.get() + "\"";
        }
    };
    return std::visit(Describer{}, value);
}

Automation Call(AutomationObject& object, std::string_view member, InvokeKind kind,
                std::span<Variant> arguments) {
    const std::optional<DispatchId> id = object.IdOfName(member);
    if (!id)
        throw Error("Method '" + std::string(member) + "' not supported by automation object");
    return object.Invoke(*id, kind, arguments);
}

Automation CallForObject(AutomationObject& object, std::string_view member, InvokeKind kind,
                         std::span<Variant> arguments) {
    // The member has already run when a null result throws below, so its effects stand.
    Automation result = Call(object, member, kind, arguments);
    if (!result)
        throw Error("'" + std::string(member) + "' gave no object");
    return result;
}

}  // namespace softhyph
