#pragma once
// What a console command is: a row of the command table (its words, operands, options and help) and the
// function that runs it with the parsed arguments. The dispatcher (CliCommands.h) parses, shows help and
// turns errors into exit statuses, so a command only validates its values and does its work.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOutput.h"

namespace sweepora::cli {

// The program's exit statuses, the only ones it gives.
enum class ExitStatus : int {
    Done = 0,        // everything asked was done
    SomeFailed = 1,  // some items failed; each was named
    Usage = 2,       // the command line was wrong; nothing was done
};

// A command line that cannot be carried out; raised before anything is done.
class UsageError {
public:
    explicit UsageError(std::wstring text) : text_(std::move(text)) {}
    const std::wstring& Text() const noexcept { return text_; }

private:
    std::wstring text_;
};

struct CliOption {
    std::wstring_view name;   // "--method"
    std::wstring_view value;  // what the value looks like in help ("0|1|2"); empty for a switch
    bool repeatable;          // may be given more than once (each value is kept)
    std::wstring_view help;
    bool required = false;    // a command line without it is a usage error
};

class CliRun;

struct CliCommand {
    std::wstring_view name;      // its words: "junk scan"
    std::wstring_view operands;  // as shown in the usage line ("FILE..."); empty when it takes none
    int minOperands;
    int maxOperands;             // -1: no limit
    std::wstring_view summary;   // one line in the command list
    std::wstring_view details;   // more lines for its --help; may be empty
    std::span<const CliOption> options;
    ExitStatus (*run)(CliRun& run);
};

// A command line after parsing: the operands in order and the values of each option given.
class CliArguments {
public:
    std::vector<std::wstring> operands;

    bool Has(std::wstring_view option) const;
    // The value of an option given once; nullptr when it was not given.
    const std::wstring* Value(std::wstring_view option) const;
    // Every value of an option, in order.
    std::vector<std::wstring> Values(std::wstring_view option) const;

    void Add(std::wstring_view option, std::wstring value) { given_.push_back({std::wstring(option), std::move(value)}); }

private:
    struct Given {
        std::wstring option, value;
    };
    std::vector<Given> given_;
};

// One command's run: its arguments, the output, and the items that failed.
class CliRun {
public:
    CliRun(CliArguments arguments, CliOutput& output) : args(std::move(arguments)), out(output) {}

    const CliArguments args;
    CliOutput& out;

    // Names a failed item on standard error ("sweepora-cli: <item>: <message>") and counts it.
    void Failed(const std::wstring& item, const std::wstring& message);
    int FailureCount() const noexcept { return failures_; }
    // Done, or SomeFailed once an item failed.
    ExitStatus Status() const noexcept { return failures_ ? ExitStatus::SomeFailed : ExitStatus::Done; }

private:
    int failures_ = 0;
};

inline constexpr wchar_t kProgramName[] = L"sweepora-cli";

}  // namespace sweepora::cli
