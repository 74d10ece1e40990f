/*
 * Turns an action list into one line of text, so that a test can compare a whole script with a
 * string. ScriptText walks the records in order, merging neighbouring pushes and naming the rest;
 * records with operands are recognised by type, the if, else and endIf markers by code, and what
 * remains goes to a table of names. A list that pushes 'a' and 1 in two records and then gets a
 * variable reads: push 'a' 1; getVar.
 */
#include "moviebuilder/objects/tests/ScriptText.h"

#include <map>

#include "swf/Actions.h"

namespace {

// A code outside the table comes back as "op" and its number, so an unexpected action shows up in
// a failed comparison instead of vanishing.
std::string Simple(int code) {
    static const std::map<int, std::string> names{{swf::kActionPop, "pop"},
                                                  {swf::kActionGetVariable, "getVar"},
                                                  {swf::kActionSetVariable, "setVar"},
                                                  {swf::kActionStringAdd, "stringAdd"},
                                                  {swf::kActionCallFunction, "call"},
                                                  {swf::kActionNot, "not"},
                                                  {swf::kActionSetProperty, "setProperty"},
                                                  {swf::kActionStackSwap, "swap"},
                                                  {swf::kActionPlay, "play"},
                                                  {swf::kActionStop, "stop"}};
    const auto it = names.find(code);
    return it != names.end() ? it->second : "op" + std::to_string(code);
}

// Strings are quoted to tell '1' from the integer 1, but quotes inside them are not escaped. Other
// kinds of value read as a question mark.
std::string Value(const swf::FPushBase& v) {
    if (const auto* s = dynamic_cast<const swf::FPushString*>(&v)) return "'" + s->value + "'";
    if (const auto* i = dynamic_cast<const swf::FPushInt*>(&v)) return std::to_string(i->value);
    if (const auto* b = dynamic_cast<const swf::FPushBool*>(&v)) return b->value ? "true" : "false";
    return "?";
}

}  // namespace

std::string ScriptText(const swf::FActionList& list) {
    std::string text;
    bool pushing = false;
    for (const swf::FActionRecord* r : list.Records()) {
        std::string item;
        // Adjacent pushes read as one, as the list writes them.
        if (const auto* p = dynamic_cast<const swf::FActionPush*>(r)) {
            for (const auto& v : p->values) item += " " + Value(*v);
            // Each item starts with its own space, so a following push simply adds its values;
            // only the first of a run writes the word, with a separator if text came before.
            text += pushing ? item : (text.empty() ? "push" : "; push") + item;
            pushing = true;
            continue;
        }
        // Any other record ends the run, so the next push starts a new item.
        pushing = false;
        if (false) {
        } else if (const auto* t = dynamic_cast<const swf::FActionSetTarget*>(r)) {
            item = "setTarget '" + t->target + "'";
        } else if (const auto* u = dynamic_cast<const swf::FActionGetURL*>(r)) {
            item = "getURL '" + u->url + "' '" + u->target + "'";
        } else if (const auto* u2 = dynamic_cast<const swf::FActionGetURL2*>(r)) {
            item = "getURL2 " + std::to_string(u2->flags);
        } else if (const auto* g = dynamic_cast<const swf::FActionGotoFrame2*>(r)) {
            item = g->play ? "gotoAndPlay" : "gotoAndStop";
        } else if (r->code == swf::kActionPhIf) {
            // Both forms of the condition share one code and are told apart by the size of the
            // record: 6 reads as if, any other size as ifNot.
            item = r->size == 6 ? "if" : "ifNot";
        } else if (r->code == swf::kActionPhElse) {
            item = "else";
        } else if (r->code == swf::kActionPhEndIf) {
            item = "endIf";
        } else {
            item = Simple(r->code);
        }
        text += (text.empty() ? "" : "; ") + item;
    }
    return text;
}
