#pragma once
// The shredding settings as a value: the algorithm and how many times it runs. A run hands them to the
// shredder (the program-wide ShredMethod and ShredPasses that WipeFile reads) just before it starts.
namespace sweepora {

// The stored numbers of the three algorithms.
enum class ShredMethodKind : int { RandomOnePass = 0, RandomTwoPass = 1, DoDThreePass = 2 };

struct ShredSettings {
    ShredMethodKind method = ShredMethodKind::RandomOnePass;
    int passes = 1;  // 1..5
};

// ShredPasses := passes; ShredMethod := method when it is one of the three (another number leaves
// ShredMethod as it was).
void ApplyShredSettings(const ShredSettings& settings);

}  // namespace sweepora
