#pragma once
// The questions asked before an erase takes what a user may want back: saved passwords, the open tabs a
// browser restores, cookies (which sign the user out of websites). Texts only; the windows ask them.
#include <span>
#include <string>

namespace sweepora {

// "This also erases the saved passwords of Chrome, Edge and Firefox, and the open tabs a restart of
// Firefox brings back." for the tracks given; empty when they take none of these.
std::wstring WhatCannotComeBack(std::span<const int> trackIds);

// Before "START ERASING": empty when there is nothing to ask.
std::wstring EraseListQuestion(std::span<const int> trackIds);

// Before "Clear All History", which is always asked; trackIds: what it will run.
std::wstring AllTracksQuestion(std::span<const int> trackIds);

}  // namespace sweepora
