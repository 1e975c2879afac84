#pragma once
// One running copy per user session: the first process to claim an identity number holds it until it ends.
#include "support/Handles.h"

namespace sweepora::ui {

class SingleInstance {
public:
    explicit SingleInstance(unsigned long identity);
    // False when another running process already holds the identity.
    bool IsFirst() const noexcept { return first_; }

private:
    UniqueKernelHandle mutex_;
    bool first_ = false;
};

}  // namespace sweepora::ui
