#pragma once
// Every record of the show document as JSON, for the developer tools: each field under the
// name the code gives it. The readers fill a record over its defaults (a missing field
// keeps its default) and throw JsonError for a field of the wrong kind.

#include <QJsonObject>
#include <QJsonValue>

#include "audio/SoundTrack.h"
#include "document/PreloadProperties.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "document/TemplateInfo.h"
#include "document/TrevoltDoc.h"
#include "showcore/EmbeddedFileList.h"

QJsonValue ToJson(const CameraInfo& camera);
void FromJson(const QJsonValue& value, CameraInfo& camera);
QJsonValue ToJson(const SlidePicture& picture);
void FromJson(const QJsonValue& value, SlidePicture& picture);
QJsonValue ToJson(const SlideMovement& movement);
void FromJson(const QJsonValue& value, SlideMovement& movement);
QJsonValue ToJson(const SlideWebLink& link);
void FromJson(const QJsonValue& value, SlideWebLink& link);
QJsonValue ToJson(const ShowWebLink& link);
void FromJson(const QJsonValue& value, ShowWebLink& link);
QJsonValue ToJson(const SoundTrack& track);
void FromJson(const QJsonValue& value, SoundTrack& track);
QJsonValue ToJson(const SlideSound& sound);
void FromJson(const QJsonValue& value, SlideSound& sound);
QJsonValue ToJson(const UserVariableList& variables);
void FromJson(const QJsonValue& value, UserVariableList& variables);
QJsonValue ToJson(const SlideRecord& slide);
void FromJson(const QJsonValue& value, SlideRecord& slide);
QJsonValue ToJson(const PreloadProperties& preload);
void FromJson(const QJsonValue& value, PreloadProperties& preload);
QJsonValue ToJson(const ShowProperties& show);
void FromJson(const QJsonValue& value, ShowProperties& show);
QJsonValue ToJson(const EmbeddedFileList& files);
void FromJson(const QJsonValue& value, EmbeddedFileList& files);
QJsonValue ToJson(const StoredTemplateInfo& info);
void FromJson(const QJsonValue& value, StoredTemplateInfo& info);

// A whole show file: {"build", "formatVersion", "show", "slides", "embeddedFiles"} and, for
// a template, "template" with the help file's bytes: the document as its file holds it.
QJsonObject ShowToJson(const CTrevoltDoc& document, const StoredTemplateInfo* templateInfo);
// Fills an emptied document from the JSON; the template record, when the JSON has one,
// goes to templateInfo and the result is true.
bool ShowFromJson(const QJsonObject& json, CTrevoltDoc& document, StoredTemplateInfo& templateInfo);
