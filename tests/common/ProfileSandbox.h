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
    // Another account's profile: a folder "Users of this machine\<name>" of the scratch folder with its
    // Documents and a file in its temporary folder, listed in the machine's profile list (whose Users folder
    // is then that folder too). Answers the profile's path.
    std::wstring AddOtherUser(const std::wstring& name);
    std::wstring UsersFolder() const { return scratch_ / L"Users of this machine"; }
    // The registry sandbox, for other processes that are to write into it.
    const RegistrySandbox& Registry() const { return registry_; }

private:
    RegistrySandbox registry_;
    ScratchFolder scratch_;
    std::map<int, std::wstring> folders_;
    int users_ = 0;
};

}  // namespace sweepora::test
