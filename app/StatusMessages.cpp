/*
 * Each message name is registered on the first call and its number kept for later ones.
 */
#include "app/StatusMessages.h"

#include "controls/WindowMessages.h"

UINT StatusTextMessage() {
    static const UINT message = RegisterWindowMessage(kStatusTextMessageName);
    return message;
}

UINT ProgressMessage() {
    static const UINT message = RegisterWindowMessage(kProgressMessageName);
    return message;
}
