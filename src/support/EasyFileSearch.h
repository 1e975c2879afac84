#pragma once
// The file search component: carries the search settings and events, copies them into its engine at each
// run and passes the engine's events on.
#include "support/FileSearch.h"

namespace sweepora {

class TEasyFileSearch {
public:
    TEasyFileSearch();
    TEasyFileSearch(const TEasyFileSearch&) = delete;
    TEasyFileSearch& operator=(const TEasyFileSearch&) = delete;

    static constexpr const wchar_t* kVersion = L"TEasyFileSearch v1.02";
    std::wstring Version() const { return kVersion; }

    TSearchOptions SearchOptions{0x7F};  // all seven
    TFilterKinds FilterKind;
    TDateFilterAccessKind DateFilterFileAccess = dfakAnyFiles;
    TDateFilterKind DateFilterKind = dfkSame;
    SYSTEMTIME DateFilterFirstDate = Today();
    SYSTEMTIME DateFilterSecondDate = Today();
    TSizeFilterKind SizeFilterKind = sfkSmallerOrEqualTo;
    int32_t SizeFilterSize = 0;
    std::vector<std::wstring> ExcludedFiles;
    std::vector<std::wstring> FileNames{L"*.*"};

    const std::wstring& RootPath() const { return engine_.RootPath; }
    void SetRootPath(const std::wstring& path) { engine_.RootPath = path; }

    TOnFileFound OnFileFound;
    TOnAcceptFile OnAcceptFile;
    TOnChangeFolder OnChangeFolder;
    TOnStatistics OnStatistics;

    // Copies the settings into the engine and runs its search; its result.
    bool Execute();

private:
    TFileSearch engine_;
};

}  // namespace sweepora
