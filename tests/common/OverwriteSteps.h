#pragma once
// Tells what each overwrite step left in a file, from the file's content captured after each step.
#include <set>
#include <string>
#include <vector>

namespace sweepora::test {

// One letter per step: 'R' fresh random data (many byte values, its first block unlike its second, unlike
// every step before), 'C' the complement of the step before (each byte 255 - the other's), '?' else.
inline std::string StepKinds(const std::vector<std::string>& steps, size_t block) {
    std::string kinds;
    for (size_t s = 0; s < steps.size(); ++s) {
        const std::string& step = steps[s];
        bool complement = s > 0 && step.size() == steps[s - 1].size();
        for (size_t i = 0; complement && i < step.size(); ++i)
            complement = static_cast<unsigned char>(step[i]) == 255 - static_cast<unsigned char>(steps[s - 1][i]);
        bool fresh = std::set<char>(step.begin(), step.end()).size() > 200 && step.size() >= 2 * block &&
                     step.compare(0, block, step, block, block) != 0;
        for (size_t earlier = 0; fresh && earlier < s; ++earlier) fresh = steps[earlier] != step;
        kinds += complement ? 'C' : fresh ? 'R' : '?';
    }
    return kinds;
}

// True when written is as long as original and looks overwritten with random data: at most one byte in 64
// (and a few) is the same at the same place, where random data matches one in 256.
inline bool OverwrittenWithRandom(const std::string& written, const std::string& original) {
    if (written.size() != original.size()) return false;
    size_t same = 0;
    for (size_t i = 0; i < written.size(); ++i) same += written[i] == original[i];
    return same <= written.size() / 64 + 3;
}

}  // namespace sweepora::test
