#include "base/Wait.h"

namespace softhyph {

namespace {

thread_local WaitHook* innermost = nullptr;
thread_local const std::function<void()>* innermostTick = nullptr;

}  // namespace

WaitHook::WaitHook(std::function<void()> tick) : tick_(std::move(tick)), outer_(innermost) {
    innermost = this;
    innermostTick = &tick_;
}

WaitHook::~WaitHook() {
    innermost = outer_;
    innermostTick = outer_ != nullptr ? &outer_->tick_ : nullptr;
}

bool HasWaitHook() {
    return innermost != nullptr;
}

void WhileWaiting() {
    if (innermostTick != nullptr && *innermostTick)
        (*innermostTick)();
}

}  // namespace softhyph
