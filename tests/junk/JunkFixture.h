#pragma once
// The whole program with the junk remover shown through the group bar, its fixed drives given by the test
// (folders of the profile sandbox standing for drives), and helpers to run a real scan to its end.
#include <optional>
#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "common/Sandbox.h"
#include "junk/JunkForm.h"

namespace sweepora::test {

class JunkTest : public ProgramTest {
protected:
    TfrmJunk& Junk() { return program->frmJunk; }

    // Starts the program with these roots as its fixed drives (labelled "Disk 1", "Disk 2", ...) and opens
    // the junk remover, which loads its filters and builds its drive boxes.
    TfrmJunk& OpenJunk(std::vector<std::wstring> roots = {}) {
        Start();
        Junk().ListFixedDrives = [roots] {
            std::vector<TfrmJunk::FixedDrive> drives;
            for (const std::wstring& root : roots)
                drives.push_back({root, L"Disk " + std::to_wstring(drives.size() + 1)});
            return drives;
        };
        Main().RzGroup2Items0Click();
        return Junk();
    }

    // " Next  ", then "Scan", then waits until the scan has finished.
    void Scan() {
        TfrmJunk& junk = Junk();
        if (junk.PageIndex() != TfrmJunk::kScanPage) junk.BitBtn4Click();
        ASSERT_EQ(junk.PageIndex(), TfrmJunk::kScanPage);
        junk.btnStartClick();
        ASSERT_TRUE(PumpMessagesUntil([&] { return !junk.Scanning(); }));
    }

    std::vector<std::wstring> ListedPaths() {
        std::vector<std::wstring> paths;
        for (int row = 0; row < Junk().FV.Count(); ++row) paths.push_back(Junk().FV.ItemText(row));
        return paths;
    }

    // The stored "Filters" value's bytes; nullopt when it is missing.
    static std::optional<std::string> StoredFilterBytes() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kJunkSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
        DWORD type = 0, size = 0;
        std::optional<std::string> bytes;
        if (RegQueryValueExW(key, kFiltersValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            bytes.emplace(size, '\0');
            RegQueryValueExW(key, kFiltersValue, nullptr, &type, reinterpret_cast<BYTE*>(bytes->data()), &size);
            EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
        }
        RegCloseKey(key);
        return bytes;
    }
};

}  // namespace sweepora::test
