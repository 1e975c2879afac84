/*
 * Sorts a command's words into options and operands, checks them against the command's
 * description, and offers lookups on the result. ParseArguments throws a UsageError at the first
 * mistake, so a caller gets either complete arguments or none. CliRun::Failed serves the later
 * run, counting and reporting items that failed.
 */
#include "cli/CliArguments.h"

#include <algorithm>

namespace sweepora::cli {

bool CliArguments::Has(std::wstring_view option) const {
    return std::any_of(given_.begin(), given_.end(), [&](const Given& given) { return given.option == option; });
}

// Answers the first value given, or null if the option is absent. The pointer leads into this
// object and must not outlive it.
const std::wstring* CliArguments::Value(std::wstring_view option) const {
    for (const Given& given : given_)
        if (given.option == option) return &given.value;
    return nullptr;
}

std::vector<std::wstring> CliArguments::Values(std::wstring_view option) const {
    std::vector<std::wstring> values;
    for (const Given& given : given_)
        if (given.option == option) values.push_back(given.value);
    return values;
}

void CliRun::Failed(const std::wstring& item, const std::wstring& message) {
    ++failures_;
    out.ErrLine(std::wstring(kProgramName) + L": " + item + L": " + message);
}

CliArguments ParseArguments(const CliCommand& command, std::span<const std::wstring> words) {
    CliArguments arguments;
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::wstring& word = words[i];
        // A lone "-" and an empty word are operands too. After "--" every word is one: with an
        // option "--n" that takes a value, "--n=3 a -- -b" gives the value 3 and the operands "a"
        // and "-b".
        if (optionsEnded || word.size() < 2 || word[0] != L'-') {
            arguments.operands.push_back(word);
            continue;
        }
        if (word == L"--") {
            optionsEnded = true;
            continue;
        }
        // Only the first equals sign divides the word, so "--n=a=b" gives the value "a=b"; without
        // one, substr returns the whole word as the name.
        size_t equals = word.find(L'=');
        std::wstring name = word.substr(0, equals);
        auto option = std::find_if(command.options.begin(), command.options.end(),
                                   [&](const CliOption& o) { return o.name == name; });
        if (option == command.options.end()) throw UsageError(L"unknown option " + name);
        if (option->value.empty()) {
            if (equals != std::wstring::npos) throw UsageError(name + L" takes no value");
            if (!arguments.Has(name)) arguments.Add(name, {});
            continue;
        }
        std::wstring value;
        if (equals != std::wstring::npos) {
            value = word.substr(equals + 1);
        } else {
            if (i + 1 >= words.size()) throw UsageError(name + L" needs a value (" + std::wstring(option->value) + L")");
            // The next word is taken as it stands, even if it begins with a dash.
            value = words[++i];
        }
        if (!option->repeatable && arguments.Has(name)) throw UsageError(name + L" is given more than once");
        arguments.Add(name, std::move(value));
    }
    for (const CliOption& option : command.options)
        if (option.required && !arguments.Has(option.name))
            throw UsageError(std::wstring(option.name) + L" is missing (" + std::wstring(option.value) + L")");
    int count = static_cast<int>(arguments.operands.size());
    if (count < command.minOperands)
        throw UsageError(command.operands.empty() ? L"missing operand"
                                                  : L"missing " + std::wstring(command.operands));
    // A negative maximum means no limit. The index names the first operand too many: with a
    // maximum of 1, "a b" reports "b".
    if (command.maxOperands >= 0 && count > command.maxOperands)
        throw UsageError(L"unexpected operand " + arguments.operands[command.maxOperands]);
    return arguments;
}

}  // namespace sweepora::cli
