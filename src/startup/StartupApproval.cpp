/*
 * Turns the binary marks under StartupApproved into On, Off or None, and builds the bytes for
 * writing one. Reading and writing use the same key path and the 64-bit registry view, so a mark
 * written here is the one read back later. A location without an ApprovalKey has no marks: reading
 * gives None and writing gives false.
 */
#include "startup/StartupApproval.h"

#include "support/Error.h"
#include "support/Registry.h"

namespace sweepora {

namespace {

std::wstring MarksKey(const TStartupLocation& location) {
    return std::wstring(kStartupApprovedKey) + L"\\" + location.ApprovalKey;
}

}  // namespace

TApprovalMark ApprovalMarkOf(const std::vector<BYTE>& data) {
    if (data.empty()) return TApprovalMark::None;
    // Only the lowest bit counts: 0x02 gives On, 0x03 gives Off.
    return data[0] % 2 == 0 ? TApprovalMark::On : TApprovalMark::Off;
}

std::vector<BYTE> ApprovalValue(bool on, const FILETIME& switchedOffAt) {
    std::vector<BYTE> value(12, 0);
    value[0] = on ? 0x02 : 0x03;
    if (!on) {
        ULONGLONG time = (ULONGLONG(switchedOffAt.dwHighDateTime) << 32) | switchedOffAt.dwLowDateTime;
        // Low byte first: i = 0 puts bits 0 to 7 into value[4], i = 7 puts bits 56 to 63 into
        // value[11].
        for (int i = 0; i < 8; ++i) value[4 + i] = static_cast<BYTE>(time >> (8 * i));
    }
    return value;
}

TApprovalMark ReadApprovalMark(const TStartupLocation& location, const std::wstring& entryName) {
    if (!location.ApprovalKey) return TApprovalMark::None;
    TRegistry registry(location.ApprovalRoot, KEY_WOW64_64KEY);
    if (!registry.OpenKeyReadOnly(MarksKey(location))) return TApprovalMark::None;
    try {
        return ApprovalMarkOf(registry.ReadBinaryData(entryName));
    } catch (const AppError&) {
        return TApprovalMark::None;  // not binary data: no mark Windows would honour
    }
}

bool WriteApprovalMark(const TStartupLocation& location, const std::wstring& entryName, bool on) {
    if (!location.ApprovalKey) return false;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    TRegistry registry(location.ApprovalRoot, KEY_WOW64_64KEY);
    registry.OpenKey(MarksKey(location), true);
    registry.WriteBinaryData(entryName, ApprovalValue(on, now));  // raises when the key could not be written
    return true;
}

}  // namespace sweepora
