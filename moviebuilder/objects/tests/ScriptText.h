#pragma once
// An action list as short readable text, for the tests: one record per item joined by
// "; " (push values in single quotes for strings).

#include <string>

#include "swf/ActionList.h"

std::string ScriptText(const swf::FActionList& list);
