#pragma once
// A whole user profile in scratch places: both registry roots redirected, and every special folder the
// cleaners use (and the temporary folder) pointed at its own folder below a scratch folder. A test that
// runs real cleaners over "the user's" traces must use this, so nothing outside its own scratch is erased.
#include <map>
#include <string>

#include "common/Sandbox.h"

namespace sweepora::test {

class ProfileSandbox {
public:
    ProfileSandbox();
    ~ProfileSandbox();
    ProfileSandbox(const ProfileSandbox&) = delete;
    ProfileSandbox& operator=(const ProfileSandbox&) = delete;

    // The scratch folder that a special folder id (a CSIDL value or kTempFolder) answers with.
    std::wstring Folder(int folderId) const;
    const std::wstring& Root() const { return scratch_.Path(); }
    // The registry sandbox, for other processes that are to write into it.
    const RegistrySandbox& Registry() const { return registry_; }

private:
    RegistrySandbox registry_;
    ScratchFolder scratch_;
    std::map<int, std::wstring> folders_;
};

}  // namespace sweepora::test
