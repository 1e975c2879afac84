/*
 * Wires the engine's events once, in the constructor, to handlers looked up at each event, so a
 * handler may be set or replaced after construction.
 */
#include "support/EasyFileSearch.h"

namespace sweepora {

// The lambdas hold this, so the object must stay at its address; a copy's engine would call the
// original's handlers.
TEasyFileSearch::TEasyFileSearch() {
    engine_.OnFileFound = [this](const TFileInformations& found) {
        if (OnFileFound) OnFileFound(found);
    };
    // With no handler set, a file is accepted.
    engine_.OnAcceptFile = [this](const TFileInformations& found) { return !OnAcceptFile || OnAcceptFile(found); };
    engine_.OnChangeFolder = [this](const std::wstring& path) {
        if (OnChangeFolder) OnChangeFolder(path);
    };
    engine_.OnStatistics = [this](const TStatistics& stats) {
        if (OnStatistics) OnStatistics(stats);
    };
}

// The root path is not copied here, as SetRootPath writes it straight into the engine.
bool TEasyFileSearch::Execute() {
    engine_.IncludeSubfolder = SearchOptions.Has(okIncludeSubfolder);
    engine_.LookForReadOnlyFile = SearchOptions.Has(okLookForReadOnlyFile);
    engine_.LookForHiddenFile = SearchOptions.Has(okLookForHiddenFile);
    engine_.LookForSystemFile = SearchOptions.Has(okLookForSystemFile);
    engine_.LookForDirectory = SearchOptions.Has(okLookForDirectory);
    engine_.LookForArchiveFile = SearchOptions.Has(okLookForArchiveFile);
    engine_.LookForAnyFile = SearchOptions.Has(okLookForAnyFile);
    engine_.DateFilter = {FilterKind.Has(fkFilterOnDate), DateFilterFileAccess, DateFilterKind, DateFilterFirstDate,
                          DateFilterSecondDate};
    engine_.SizeFilter = {FilterKind.Has(fkFilterOnSize), SizeFilterKind, SizeFilterSize};
    engine_.FileNames = FileNames;
    engine_.ExcludedFiles = ExcludedFiles;
    return engine_.Search();
}

}  // namespace sweepora
