#pragma once
// The content records as JSON, every stored field under the name the code uses, for the
// developer tools that print shows and make them from JSON. Writing a record's JSON back
// gives a record that stores the same bytes.
//
// FromJson reads the fields an object holds and leaves the others as they were; a field of
// the wrong kind or out of range throws JsonError naming it (showcore/JsonFields.h).

#include <memory>

#include <QJsonValue>

#include "content/DanceEffect.h"
#include "content/FillProps.h"
#include "content/FontProps.h"
#include "content/FrameAndMatte.h"
#include "content/IndexSettings.h"
#include "content/MouseAction.h"
#include "content/SlideTransition.h"
#include "content/StoredThumbnail.h"
#include "content/TAGBackground.h"
#include "content/TagObjectList.h"
#include "content/TandGObj.h"

QJsonValue ToJson(const RECT& rect);

QJsonValue ToJson(const FontProps& font);
void FromJson(const QJsonValue& value, FontProps& font);

QJsonValue ToJson(const Hyperlink& link);
void FromJson(const QJsonValue& value, Hyperlink& link);
QJsonValue ToJson(const MailLink& mail);
void FromJson(const QJsonValue& value, MailLink& mail);
QJsonValue ToJson(const MouseAction& action);
void FromJson(const QJsonValue& value, MouseAction& action);

QJsonValue ToJson(const FillProps& fill);
void FromJson(const QJsonValue& value, FillProps& fill);

QJsonValue ToJson(const IndexSettings& index);
void FromJson(const QJsonValue& value, IndexSettings& index);
QJsonValue ToJson(const FrameAndMatte& record);
void FromJson(const QJsonValue& value, FrameAndMatte& record);

QJsonValue ToJson(const TAGBackground& background);
void FromJson(const QJsonValue& value, TAGBackground& background);

// {"style": name, "startTime", "startMode", "settings": {...}}; the style comes from the
// effect's own registry (text or graphic).
QJsonValue ToJson(const DanceEffect& effect);
void FromJson(const QJsonValue& value, DanceEffect& effect);

QJsonValue ToJson(const StoredThumbnail& thumbnail);
void FromJson(const QJsonValue& value, StoredThumbnail& thumbnail);

// {"class": "TAGTextBox", "type": 0, base fields, class fields}.
QJsonValue ToJson(const TandGObj& object);
// Made by its "type" code; an unknown one throws.
std::unique_ptr<TandGObj> TagObjectFromJson(const QJsonValue& value);
// {"flag", "objects": [...]}.
QJsonValue ToJson(const TagObjectList& list);
void FromJson(const QJsonValue& value, TagObjectList& list);

// {"name", "duration", and the kind's options}.
QJsonValue ToJson(const SlideTransition& transition);
// Made by its "name" as the registry makes it ("None" for an unknown name).
std::unique_ptr<SlideTransition> TransitionFromJson(const QJsonValue& value);
