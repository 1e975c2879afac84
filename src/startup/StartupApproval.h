#pragma once
// Windows 8 and later switch a startup entry off without moving it: a binary value named after the entry,
// in a subkey of StartupApproved, whose first byte is even while the entry is on and odd once it is off.
// Task Manager writes 02 00 00 00 and eight zero bytes for on, 03 00 00 00 and the time it was switched
// off (a FILETIME) for off; we write the same, so both agree.
#include <windows.h>

#include <string>
#include <vector>

#include "startup/StartupLocations.h"

namespace sweepora {

enum class TApprovalMark { None, On, Off };

// The mark a value's data stands for; None for no data.
TApprovalMark ApprovalMarkOf(const std::vector<BYTE>& data);
// The twelve bytes Task Manager writes.
std::vector<BYTE> ApprovalValue(bool on, const FILETIME& switchedOffAt);

// The mark Windows keeps for a live entry of the location; None where it keeps none or the value is not
// binary data (another program's value is not trusted to be one).
TApprovalMark ReadApprovalMark(const TStartupLocation& location, const std::wstring& entryName);
// Writes the mark, creating the key when missing; false when the location has no marks. A refused write
// raises an AppError that names the value.
bool WriteApprovalMark(const TStartupLocation& location, const std::wstring& entryName, bool on);

}  // namespace sweepora
