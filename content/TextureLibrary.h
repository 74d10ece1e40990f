#pragma once
// The program-wide texture library: texture groups stored as ".txtgrp" files in the
// per-user textures folder, the names of the installed groups, the built-in default group
// and the one group currently loaded. User-interface thread only; nothing is locked.

#include <string>
#include <vector>

class TextureGroup;
struct CImageList;

inline constexpr const wchar_t* kDefaultTextureGroupName = L"Quorvane";
inline constexpr const wchar_t* kTextureGroupExtension = L".txtgrp";

// Remembers the folder (program form, ending in a backslash), creates it with its parents
// when missing, writes the default group into it and lists the installed groups.
void InitTextureLibrary(const std::wstring& folder);
const std::wstring& GetTextureFolder();

// Builds the default group "Quorvane" from the five texture strip resources and writes
// "Quorvane.txtgrp" into the textures folder (replacing it). A failure to write shows
// "Error creating the default texture group" and returns false.
bool CreateDefaultTextureGroup();
// The default group from the strip resources (strips that are missing are left out).
void BuildDefaultTextureGroup(TextureGroup& group);

// Rebuilds the list of installed group names from the folder's ".txtgrp" files.
void ListTextureGroups();
const std::vector<std::wstring>& GetInstalledTextureGroups();
// Exact, case-sensitive.
bool IsTextureGroupInstalled(const std::wstring& name);

// Makes the named group the current one (at once when it already is). False when its file
// is missing or unreadable; the current name is then empty so that the next call reloads.
bool SelectTextureGroup(const std::wstring& name);
// The current group, as last loaded.
const TextureGroup& GetCurrentTextureGroup();

// Selects the group and fills the image list with 64 x 64 thumbnails of its textures;
// nothing when the group cannot be selected.
void FillTextureImageList(const std::wstring& name, CImageList& list);
