#pragma once
// Running console commands in tests: in this process with the output captured (the registry and folder
// sandboxes then apply), or the real sweepora-cli.exe as a process of its own with its output read from
// pipes.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliCommands.h"
#include "common/HelperProcess.h"
#include "common/Sandbox.h"
#include "support/Error.h"
#include "support/Handles.h"

namespace sweepora::test {

class CapturedOutput : public cli::CliOutput {
public:
    explicit CapturedOutput(bool errIsConsole = false) : errIsConsole_(errIsConsole) {}
    void Out(std::wstring_view text) override { out.append(text); }
    void Err(std::wstring_view text) override { err.append(text); }
    bool ErrIsConsole() const override { return errIsConsole_; }
    std::wstring out, err;

private:
    bool errIsConsole_;
};

struct CliResult {
    int status = -1;
    std::wstring out, err;
    // Standard output as the JSON document it must be.
    nlohmann::json Json() const { return nlohmann::json::parse(ToUtf8(out)); }
};

inline CliResult RunInProcess(std::vector<std::wstring> words, bool errIsConsole = false) {
    CapturedOutput output(errIsConsole);
    int status = cli::RunCli(words, output);
    return {status, output.out, output.err};
}

// The README as scripts/test hands it to the prefix.
inline std::string ReadmeText() { return ReadFileBytes(FixturePath(L"readme", L"README.md")); }

// A JSON text as UTF-16.
inline std::wstring Text(const nlohmann::json& value) { return FromUtf8(value.get<std::string>()); }

// The whole of what a pipe gives until its writer closes it.
inline DWORD WINAPI DrainPipe(void* context) noexcept {
    auto* pipe = static_cast<std::pair<HANDLE, std::string>*>(context);
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe->first, buffer, sizeof(buffer), &read, nullptr) && read > 0) pipe->second.append(buffer, read);
    return 0;
}


// A key of the user's own registry (the program started by the test cannot see a redirected one), empty
// for the test; what the prefix held there is kept aside under the test's scratch key and put back after.
class SeededUserKey {
public:
    explicit SeededUserKey(std::wstring key) : key_(std::move(key)) {
        static int counter = 0;
        aside_ = L"Software\\SweeporaTestSandbox\\aside-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++counter);
        UniqueRegKey from;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, from.put()) == ERROR_SUCCESS) {
            UniqueRegKey to;
            held_ = RegCreateKeyExW(HKEY_CURRENT_USER, aside_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, to.put(),
                                    nullptr) == ERROR_SUCCESS &&
                    RegCopyTreeW(from.get(), nullptr, to.get()) == ERROR_SUCCESS;
            EXPECT_TRUE(held_) << "cannot keep " << ToUtf8(key_) << " aside";
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
    }
    ~SeededUserKey() {
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
        if (!held_) return;
        UniqueRegKey from, to;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, aside_.c_str(), 0, KEY_READ, from.put()) == ERROR_SUCCESS &&
            RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, to.put(),
                            nullptr) == ERROR_SUCCESS)
            RegCopyTreeW(from.get(), nullptr, to.get());
        from.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, aside_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, aside_.c_str());
    }
    SeededUserKey(const SeededUserKey&) = delete;
    SeededUserKey& operator=(const SeededUserKey&) = delete;

private:
    std::wstring key_, aside_;
    bool held_ = false;
};

// Runs a command line as it is, in folder, without a console window; standard output and error come back
// as text (UTF-8 decoded, CR LF made LF).
inline CliResult RunCommandLine(std::wstring command, const std::wstring& folder = L"C:\\") {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION info{};
    BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                  folder.c_str(), &startup, &info);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CliResult result;
    std::pair<HANDLE, std::string> out{outRead, {}}, err{errRead, {}};
    if (started) {
        UniqueKernelHandle process(info.hProcess), thread(info.hThread);
        UniqueKernelHandle outReader(CreateThread(nullptr, 0, DrainPipe, &out, 0, nullptr));
        UniqueKernelHandle errReader(CreateThread(nullptr, 0, DrainPipe, &err, 0, nullptr));
        HANDLE waits[] = {process.get(), outReader.get(), errReader.get()};
        EXPECT_EQ(WaitForMultipleObjects(3, waits, TRUE, 60000), WAIT_OBJECT_0) << "sweepora-cli did not end";
        DWORD code = 0;
        GetExitCodeProcess(process.get(), &code);
        result.status = static_cast<int>(code);
    } else {
        ADD_FAILURE() << "cannot start " << ToUtf8(command);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    auto lines = [](const std::string& bytes) {
        std::wstring text = FromUtf8(bytes), lf;
        for (wchar_t c : text)
            if (c != L'\r') lf += c;
        return lf;
    };
    result.out = lines(out.second);
    result.err = lines(err.second);
    return result;
}

// Runs sweepora-cli.exe (or the copy of it that program names) with the words as its arguments (each
// quoted) in folder.
inline CliResult RunProgram(const std::vector<std::wstring>& words, const std::wstring& folder = L"C:\\",
                            const std::wstring& program = {}) {
    std::wstring command = L"\"" + (program.empty() ? BuiltProgramFolder() + L"sweepora-cli.exe" : program) + L"\"";
    for (const std::wstring& word : words) command += L" \"" + word + L"\"";
    return RunCommandLine(std::move(command), folder);
}

}  // namespace sweepora::test
