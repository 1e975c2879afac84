#pragma once
// Carrying out one entry of the rules file with the engine, stricter than the file: files go through the
// engine's one file erase (overwrite, hard links, files in use, plan or do), keys through its registry
// primitives; links are never followed; ExcludeKey is obeyed; a key that would reach too far is refused.
#include <string>
#include <vector>

#include "rules/RuleFolders.h"
#include "rules/RulesFile.h"

namespace sweepora {
class TDustvane;
}

namespace sweepora::rules {

// The keys refused before anything runs: a RegKey that KeyIdentity refuses (a guarded key or one above it,
// however spelt, another user's hive, HKEY_CLASSES_ROOT), and a FileKey that RuleFolders::WrittenRefusal
// refuses, each with the guard's text. Folders matched by wildcards are checked again as the erase finds
// them.
std::vector<RuleProblem> RefusedKeys(const RuleEntry& entry, const RuleFolders& folders);

// Erases (or, by the engine's mode, plans) what the entry's keys name, in the order FileKeys then RegKeys.
// Refused keys are passed over, each named in the engine's log; so are the entry's problems.
void EraseRuleEntry(const RuleEntry& entry, const std::vector<RuleProblem>& problems, const RuleFolders& folders,
                    TDustvane& engine);

}  // namespace sweepora::rules
