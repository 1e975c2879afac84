#include "wipe/ChangeJournal.h"

#include "support/Error.h"
#include "support/Handles.h"
#include "wipe/WipeDrives.h"

namespace sweepora {

namespace {

class VolumeJournal : public JournalControl {
public:
    explicit VolumeJournal(HANDLE volume) : volume_(volume) {}
    DWORD Query(USN_JOURNAL_DATA& data) override { return Call(FSCTL_QUERY_USN_JOURNAL, nullptr, 0, &data, sizeof(data)); }
    DWORD Delete(const DELETE_USN_JOURNAL_DATA& request) override {
        return Call(FSCTL_DELETE_USN_JOURNAL, &request, sizeof(request), nullptr, 0);
    }
    DWORD Create(const CREATE_USN_JOURNAL_DATA& request) override {
        return Call(FSCTL_CREATE_USN_JOURNAL, &request, sizeof(request), nullptr, 0);
    }

private:
    DWORD Call(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) {
        DWORD returned = 0;
        return DeviceIoControl(volume_, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr) ? 0 : GetLastError();
    }
    HANDLE volume_;
};

}  // namespace

bool RunningAsAdministrator() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    UniqueKernelHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) && elevation.TokenIsElevated;
}

std::wstring ClearChangeJournal(const std::wstring& root, JournalControl& control) {
    USN_JOURNAL_DATA journal{};
    if (DWORD error = control.Query(journal); error == ERROR_JOURNAL_NOT_ACTIVE)
        return {};
    else if (error)
        return L"Cannot read the change journal of " + root + L": " + SystemErrorText(error);
    // Deleted and notified: the call returns once the journal is gone, not while it is being deleted.
    DELETE_USN_JOURNAL_DATA deletion{journal.UsnJournalID, USN_DELETE_FLAG_DELETE | USN_DELETE_FLAG_NOTIFY};
    if (DWORD error = control.Delete(deletion))
        return L"Cannot clear the change journal of " + root + L": " + SystemErrorText(error);
    CREATE_USN_JOURNAL_DATA creation{journal.MaximumSize, journal.AllocationDelta};
    if (DWORD error = control.Create(creation))
        return L"The change journal of " + root + L" is cleared but could not be started again (" +
               SystemErrorText(error) + L"): backup programs and the search index start it again when they next run.";
    return {};
}

std::wstring ClearChangeJournal(const std::wstring& root) {
    const std::wstring device = VolumeDeviceOf(root);
    if (device.empty()) return root + L" is not a volume with a change journal.";
    UniqueFile volume(CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!volume) return L"Cannot open " + root + L" to clear its change journal: " + SystemErrorText(GetLastError());
    VolumeJournal control(volume.get());
    return ClearChangeJournal(root, control);
}

}  // namespace sweepora
