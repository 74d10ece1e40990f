/*
 * Connects a running movie to its ActionScript interpreter. The constructor hooks the runtime so
 * that frame actions and clip load events reach the interpreter, and AfterTick adds the per-frame
 * handlers. Mouse and key calls turn into button conditions first, then clip events, then the
 * listeners scripts registered, and end with the runtime's pending work. MouseMove has to come
 * before MouseDown and MouseUp, which take no position and rely on the hover and press handles it
 * and they keep. Scripts may remove any object while they run, so objects are held through handles
 * that read null once the object is gone. Requests for addresses go through Classify, which
 * decides what the host's callbacks are asked to do.
 */
#include "platform/swfplayer/ScriptHost.h"

#include <QPainterPath>
#include <algorithm>
#include <chrono>

#include "platform/Utf8.h"
#include "platform/swfplayer/Renderer.h"

namespace swfplayer {

namespace {

// Clip event bits of PlaceObject2/3 (version 6 and later layout).
constexpr std::uint32_t kLoad = 0x01, kEnterFrame = 0x02, kMouseMove = 0x08, kMouseDown = 0x10,
                        kMouseUp = 0x20, kKeyDown = 0x40, kKeyUp = 0x80, kKeyPress = 0x20000;
// Button condition bits.
constexpr int kRollOver = 0x01, kRollOut = 0x02, kPress = 0x04, kRelease = 0x08, kDragOut = 0x10,
              kDragOver = 0x20, kReleaseOutside = 0x40;

// The cast to unsigned char is needed because std::tolower is undefined for the negative values
// that bytes above 127 have where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The key code a button condition uses for a Windows virtual key, 0 when none.
int ButtonKeyCode(int vk, int ascii) {
    // The virtual key is looked at before the character, so keys whose character is below 32
    // (Backspace, Enter, Tab, Escape) still get a code. The left arrow, key 37, gives 1, while a
    // typed '%', whose character is also 37 but whose key is another, falls to the default and
    // gives 37. A key with no printable ASCII character, such as F1, gives 0.
    switch (vk) {
        case 37:
            return 1;
        case 39:
            return 2;
        case 36:
            return 3;
        case 35:
            return 4;
        case 45:
            return 5;
        case 46:
            return 6;
        case 8:
            return 8;
        case 13:
            return 13;
        case 38:
            return 14;
        case 40:
            return 15;
        case 33:
            return 16;
        case 34:
            return 17;
        case 9:
            return 18;
        case 27:
            return 19;
        default:
            return ascii >= 32 && ascii < 127 ? ascii : 0;
    }
}

}  // namespace

// The callbacks for cursor, volume and sounds are tested when a script calls them rather than
// here, so the owner may set them after construction, and one left empty does nothing.
ScriptHost::ScriptHost(Runtime& runtime, std::filesystem::path folder)
    : runtime_(runtime), folder_(std::move(folder)) {
    avm1::Host host;
    host.getUrl = [this](const std::string& url, const std::string& window, int) { GetUrl(url, window); };
    host.trace = [this](const std::string& line) { runtime_.Note("trace: " + line); };
    // Captured by value in the clock below, so script time counts milliseconds from the making of
    // this host, on a clock that never goes back.
    const auto start = std::chrono::steady_clock::now();
    host.timeMs = [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    host.showCursor = [this](bool visible) {
        if (showCursor) showCursor(visible);
    };
    host.setVolume = [this](int volume) {
        if (setVolume) setVolume(volume);
    };
    host.stopSounds = [this] {
        if (stopSounds) stopSounds();
    };
    interpreter_ = std::make_unique<avm1::Interpreter>(runtime_, std::move(host));
    // An ActionScript 3 movie still gets an interpreter, but no hooks: its frame actions and load
    // events never reach it.
    if (!runtime_.GetMovie().actionScript3) {
        runtime_.actionHandler = [this](Clip& clip, const FrameCommand& c) { RunCommand(clip, c); };
        runtime_.clipEventHandler = [this](Clip& clip) { ClipEvent(clip, kLoad); };
    }
}

// The hooks capture this, so they must be cleared before the host goes; the runtime is held by
// reference and has to outlive it.
ScriptHost::~ScriptHost() {
    runtime_.actionHandler = nullptr;
    runtime_.clipEventHandler = nullptr;
}

void ScriptHost::RunCommand(Clip& clip, const FrameCommand& c) {
    // Init actions run once per id however often the frame is played again; the command carries
    // that id in soundId. It is recorded before the script runs, so reaching the same command from
    // inside that script does not start it a second time.
    if (c.type == FrameCommand::InitAction) {
        if (std::find(initDone_.begin(), initDone_.end(), c.soundId) != initDone_.end()) return;
        initDone_.push_back(c.soundId);
    }
    interpreter_->Run(clip, c.bytes);
}

void ScriptHost::ClipEvent(Clip& clip, std::uint32_t event, int key) {
    if (runtime_.GetMovie().actionScript3) return;
    const ObjectHandle handle = runtime_.HandleOf(clip);
    for (const ClipAction& a : clip.clipActions) {
        if (!(a.events & event)) continue;
        // The key counts for key presses alone; callers sending other events pass 0.
        if (event == kKeyPress && a.keyCode != key) continue;
        if (!*handle) return;
        interpreter_->Run(clip, a.actions);
    }
}

// Handles of the child clips are gathered before any script runs, since a script that adds or
// removes children would upset a walk over the list itself. A clip gets the event before its own
// children, and these are reached only if it survived its handler. Their list is read after that
// handler, so clips it has just placed get the event too.
void ScriptHost::ClipEvents(DisplayList& list, std::uint32_t event, int key) {
    std::vector<ObjectHandle> clips;
    for (auto& [depth, child] : list)
        if (child->type == ObjectType::Sprite) clips.push_back(runtime_.HandleOf(*child));
    for (const ObjectHandle& h : clips) {
        DisplayObject* d = *h;
        if (!d) continue;
        auto& clip = static_cast<Clip&>(*d);
        ClipEvent(clip, event, key);
        if (*h) ClipEvents(clip.children, event, key);
    }
}

// Clip events come before the onEnterFrame handlers. The root has no part in the first pass, which
// starts at its children, but heads the second.
void ScriptHost::AfterTick() {
    if (runtime_.GetMovie().actionScript3) return;
    ClipEvents(runtime_.Root().children, kEnterFrame, 0);
    // onEnterFrame handlers set by scripts, the root's first.
    std::vector<ObjectHandle> clips{runtime_.HandleOf(runtime_.Root())};
    // Walks the tree breadth first by index, because push_back may move the vector's storage. The
    // bound is tested per clip, not per child: with 9999 entries, a clip with five child clips
    // still adds them all, making 10004, and the walk ends there. Clips not reached get no
    // onEnterFrame call.
    for (std::size_t i = 0; i < clips.size() && clips.size() < 10000; ++i) {
        DisplayObject* d = *clips[i];
        if (!d) continue;
        for (auto& [depth, child] : static_cast<Clip*>(d)->children)
            if (child->type == ObjectType::Sprite) clips.push_back(runtime_.HandleOf(*child));
    }
    for (const ObjectHandle& h : clips) {
        DisplayObject* d = *h;
        if (!d) continue;
        avm1::Object* o = interpreter_->ClipObject(*d);
        if (o->Find(interpreter_->Key("onEnterFrame"))) interpreter_->CallMember(o, "onEnterFrame", {});
    }
    runtime_.RunPending();
}

void ScriptHost::RefreshFields() {
    RefreshFields(runtime_.Root(), 0);
}

// Copies script variables into the text fields bound to them. The nesting bound keeps the
// recursion finite on deep trees: fields in clips more than 64 levels below the root keep their
// text.
void ScriptHost::RefreshFields(Clip& clip, int nesting) {
    if (nesting > 64) return;
    for (auto& [depth, child] : clip.children) {
        if (child->type == ObjectType::Sprite) {
            RefreshFields(static_cast<Clip&>(*child), nesting + 1);
        } else if (child->type == ObjectType::EditText) {
            auto& field = static_cast<EditTextObject&>(*child);
            const std::string& variable = field.Field().variable;
            if (variable.empty()) continue;
            // The variable lives on the field's timeline unless its name holds a path.
            std::string path = variable;
            if (path.find_first_of("/:.") == std::string::npos) {
                std::string target;
                // Builds the path from the inside out and stops at the root, which has no parent
                // and adds no name. A field bound to "score" in clip b inside clip a gives
                // "/a/b:score"; one on the root gives "/:score".
                for (const DisplayObject* p = &clip; p && p->parent; p = p->parent)
                    target = "/" + p->name + target;
                path = (target.empty() ? "/" : target) + ":" + variable;
            }
            // A variable no script has set yet leaves the field's present text alone instead of
            // blanking it.
            if (!interpreter_->HasVariable(path)) continue;
            try {  // a value's own toString may run away or throw
                // The assignment happens only once the conversion has returned, so a value that
                // aborts or throws leaves the old text, and the other fields are still refreshed.
                field.text = utf8::Decode(interpreter_->ToString(interpreter_->GetVariable(path)));
            } catch (const avm1::ScriptAbort&) {
            } catch (const avm1::ScriptThrow&) {
            }
        }
    }
}

ButtonObject* ScriptHost::ButtonAt(QPointF stage) {
    // The topmost button whose hit-test shapes hold the point.
    std::function<ButtonObject*(DisplayList&, const QTransform&)> search =
        [&](DisplayList& list, const QTransform& parent) -> ButtonObject* {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            DisplayObject& d = *it->second;
            // Hidden objects and masks (a non-zero clipDepth) are passed over with everything
            // inside them.
            if (!d.visible || d.clipDepth) continue;
            // Qt applies the left matrix first, so the object's own placement comes before its
            // parent's; swapping the two would misplace nested buttons.
            const QTransform world = d.matrix * parent;
            if (d.type == ObjectType::Sprite) {
                if (ButtonObject* b = search(static_cast<Clip&>(d).children, world)) return b;
            } else if (d.type == ObjectType::Button) {
                auto& b = static_cast<ButtonObject&>(d);
                for (const ButtonRecord& rec : b.Button().records) {
                    // Only records of the hit state count, so the sensitive area may differ from
                    // what the button draws.
                    if (!(rec.states & ButtonObject::Hit)) continue;
                    const Character* c = runtime_.GetMovie().Find(rec.character);
                    const QTransform t = rec.matrix * world;
                    if (c && c->kind == CharacterKind::Shape) {
                        if (t.map(static_cast<const ShapeCharacter*>(c)->shape->Outline().all)
                                .contains(stage))
                            return &b;
                    } else if (c && c->kind == CharacterKind::Sprite) {
                        // A sprite has no outline of its own, so an instance is made just to
                        // measure what it covers. It must be forgotten on both outcomes, or each
                        // mouse move would leave one registered with the runtime.
                        Renderer r;
                        auto object = runtime_.Create(rec.character, b.parent, rec.depth);
                        if (object && r.Coverage(*object, t).contains(stage)) {
                            runtime_.Forget(*object);
                            return &b;
                        }
                        if (object) runtime_.Forget(*object);
                    } else if (c && c->kind == CharacterKind::Text) {
                        // Text is hit by its bounding box, so gaps between letters count. For
                        // rotated text mapRect gives the upright box around it, which is larger
                        // than the text.
                        const auto* text = static_cast<const TextCharacter*>(c);
                        if ((text->matrix * t).mapRect(text->bounds).contains(stage)) return &b;
                    }
                }
            }
        }
        return nullptr;
    };
    return search(runtime_.Root().children, QTransform());
}

// The actions run on the clip that holds the button, not on the button. Conditions are bits, so
// one record may answer several events: 0x05 runs on both roll over (0x01) and press (0x04).
// Records left are dropped once a script has removed the button.
void ScriptHost::ButtonEvent(ButtonObject& button, int condition) {
    const ObjectHandle handle = runtime_.HandleOf(button);
    for (const ButtonCondition& c : button.Button().conditions) {
        if (!(c.conditions & condition)) continue;
        DisplayObject* d = *handle;
        if (!d || !button.parent) return;
        interpreter_->Run(*button.parent, c.actions);
    }
    runtime_.RunPending();
}

void ScriptHost::MouseMove(QPointF stage) {
    mouse_ = stage;
    // Set before any handler runs, so scripts reading the mouse see the new position.
    interpreter_->mouseX = stage.x();
    interpreter_->mouseY = stage.y();
    ButtonObject* now = ButtonAt(stage);
    ButtonObject* before = hover_ ? static_cast<ButtonObject*>(*hover_) : nullptr;
    ButtonObject* pressed = pressed_ ? static_cast<ButtonObject*>(*pressed_) : nullptr;
    // While a button is held, no other button reacts. Press A and drag onto B: A goes to its Over
    // state with a drag out, and B gets nothing. Coming back onto A sets it Down again with a drag
    // over. Roll over and roll out are sent only when nothing is held.
    if (now != before) {
        if (before) {
            if (pressed == before) {
                runtime_.SetButtonState(*before, ButtonObject::Over);
                ButtonEvent(*before, kDragOut);
            } else if (!pressed) {
                runtime_.SetButtonState(*before, ButtonObject::Up);
                ButtonEvent(*before, kRollOut);
            }
        }
        if (now) {
            if (pressed == now) {
                runtime_.SetButtonState(*now, ButtonObject::Down);
                ButtonEvent(*now, kDragOver);
            } else if (!pressed) {
                runtime_.SetButtonState(*now, ButtonObject::Over);
                ButtonEvent(*now, kRollOver);
            }
        }
        hover_ = now ? runtime_.HandleOf(*now) : nullptr;
    }
    ClipEvents(runtime_.Root().children, kMouseMove, 0);
    // The loop runs over a copy, since a handler may add or remove listeners.
    for (avm1::Object* l : std::vector<avm1::Object*>(interpreter_->mouseListeners))
        interpreter_->CallMember(l, "onMouseMove", {});
    runtime_.RunPending();
}

// The button pressed is the one the last MouseMove found; with none under the mouse, clips and
// listeners still hear of the press.
void ScriptHost::MouseDown() {
    ButtonObject* over = hover_ ? static_cast<ButtonObject*>(*hover_) : nullptr;
    if (over) {
        pressed_ = runtime_.HandleOf(*over);
        runtime_.SetButtonState(*over, ButtonObject::Down);
        ButtonEvent(*over, kPress);
    }
    ClipEvents(runtime_.Root().children, kMouseDown, 0);
    for (avm1::Object* l : std::vector<avm1::Object*>(interpreter_->mouseListeners))
        interpreter_->CallMember(l, "onMouseDown", {});
    runtime_.RunPending();
}

void ScriptHost::MouseUp() {
    ButtonObject* pressed = pressed_ ? static_cast<ButtonObject*>(*pressed_) : nullptr;
    ButtonObject* over = hover_ ? static_cast<ButtonObject*>(*hover_) : nullptr;
    // Cleared before the release scripts run, so that from here on no button counts as held.
    pressed_ = nullptr;
    if (pressed) {
        // Releasing over the pressed button is a click and leaves it in its Over state; anywhere
        // else it returns to Up and gets release outside instead.
        if (pressed == over) {
            runtime_.SetButtonState(*pressed, ButtonObject::Over);
            ButtonEvent(*pressed, kRelease);
        } else {
            runtime_.SetButtonState(*pressed, ButtonObject::Up);
            ButtonEvent(*pressed, kReleaseOutside);
        }
    }
    ClipEvents(runtime_.Root().children, kMouseUp, 0);
    for (avm1::Object* l : std::vector<avm1::Object*>(interpreter_->mouseListeners))
        interpreter_->CallMember(l, "onMouseUp", {});
    runtime_.RunPending();
}

// Unlike the mouse, a key reaches every matching button in the tree, hidden or covered ones
// included, not just the topmost.
void ScriptHost::KeyButtons(DisplayList& list, int keyCode) {
    std::vector<ObjectHandle> objects;
    for (auto& [depth, child] : list) objects.push_back(runtime_.HandleOf(*child));
    for (const ObjectHandle& h : objects) {
        DisplayObject* d = *h;
        if (!d) continue;
        if (d->type == ObjectType::Sprite) {
            KeyButtons(static_cast<Clip*>(d)->children, keyCode);
        } else if (d->type == ObjectType::Button) {
            auto& b = static_cast<ButtonObject&>(*d);
            for (const ButtonCondition& c : b.Button().conditions) {
                if (c.keyCode != keyCode || !*h || !b.parent) continue;
                interpreter_->Run(*b.parent, c.actions);
            }
        }
    }
}

void ScriptHost::KeyDown(int code, int ascii) {
    // Codes outside the table of 256 are not recorded as held, yet still become the last key
    // below.
    if (code >= 0 && code < 256) interpreter_->keysDown[code] = true;
    interpreter_->lastKey = code;
    interpreter_->lastAscii = ascii;
    // A result of 0 must not be passed on: it would match every button condition whose key code is
    // 0.
    if (const int buttonKey = ButtonKeyCode(code, ascii)) KeyButtons(runtime_.Root().children, buttonKey);
    ClipEvents(runtime_.Root().children, kKeyDown, 0);
    if (const int buttonKey = ButtonKeyCode(code, ascii))
        ClipEvents(runtime_.Root().children, kKeyPress, buttonKey);
    for (avm1::Object* l : std::vector<avm1::Object*>(interpreter_->keyListeners))
        interpreter_->CallMember(l, "onKeyDown", {});
    runtime_.RunPending();
}

// Buttons have no part in key releases, and lastAscii keeps the character of the last press.
void ScriptHost::KeyUp(int code) {
    if (code >= 0 && code < 256) interpreter_->keysDown[code] = false;
    interpreter_->lastKey = code;
    ClipEvents(runtime_.Root().children, kKeyUp, 0);
    for (avm1::Object* l : std::vector<avm1::Object*>(interpreter_->keyListeners))
        interpreter_->CallMember(l, "onKeyUp", {});
    runtime_.RunPending();
}

// Turns a window name into a level, or -1 if it names none: "_level3" gives 3, "_LEVEL12" gives
// 12, "_blank" and a bare "_level" give -1. The length cap of 10 leaves at most four digits, so
// the sum cannot overflow before it is compared with kMaxLevel.
int ScriptHost::LevelOf(const std::string& window) {
    const std::string w = Lower(window);
    if (w.empty() || w == "_root") return 0;
    if (w.rfind("_level", 0) != 0 || w.size() == 6 || w.size() > 10) return -1;
    int level = 0;
    for (std::size_t i = 6; i < w.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(w[i]))) return -1;
        level = level * 10 + (w[i] - '0');
    }
    return level <= kMaxLevel ? level : -1;
}

ScriptHost::UrlAction ScriptHost::Classify(const std::string& url, const std::string& window,
                                           std::filesystem::path& movie) const {
    std::string trimmed = url;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front()))) trimmed.erase(0, 1);
    const int level = LevelOf(window);
    // An empty address clears a level above 0; for level 0 or another window it is ignored further
    // down.
    if (trimmed.empty() && level > 0) return UrlAction::UnloadLevel;
    const std::string lower = Lower(trimmed);
    if (lower.rfind("javascript:", 0) == 0 || lower.rfind("vbscript:", 0) == 0) return UrlAction::Refused;
    if (lower.rfind("fscommand:", 0) == 0 || trimmed.empty()) return UrlAction::Ignored;
    for (const char* scheme : {"http://", "https://", "mailto:", "ftp://"})
        if (lower.rfind(scheme, 0) == 0) return UrlAction::Open;
    const auto colon = lower.find(':');
    if (colon != std::string::npos && colon > 1 && lower.find('/') > colon)
        return UrlAction::Refused;  // other schemes
    // A local movie: only into a level, only inside the movie's own folder.
    if (folder_.empty() || level < 0) return UrlAction::Refused;
    std::string path = trimmed;
    std::replace(path.begin(), path.end(), '\\', '/');
    // The length test comes first because size() - 4 would wrap round for a shorter name. An
    // address with a query after ".swf" is refused too.
    if (path.size() < 4 || Lower(path.substr(path.size() - 4)) != ".swf") return UrlAction::Refused;
    std::error_code ec;
    const auto base = std::filesystem::weakly_canonical(folder_, ec);
    const auto full =
        std::filesystem::weakly_canonical(folder_ / std::filesystem::path(path).relative_path(), ec);
    if (ec || std::filesystem::path(path).is_absolute()) return UrlAction::Refused;
    // Both paths are resolved first, links and ".." included, so the comparison is of real places.
    // With the folder /m, "sub/a.swf" gives "sub/a.swf" and passes, while "../n/a.swf" gives
    // "../n/a.swf" and is refused, as is any name that itself begins with two dots.
    const auto rel = full.lexically_relative(base);
    if (rel.empty() || rel.native().rfind("..", 0) == 0) return UrlAction::Refused;
    movie = full;
    return level == 0 ? UrlAction::ReplaceMovie : UrlAction::LoadLevel;
}

void ScriptHost::GetUrl(const std::string& url, const std::string& window) {
    std::filesystem::path movie;
    switch (Classify(url, window, movie)) {
        case UrlAction::Open:
            if (openUrl)
                openUrl(url, window);
            else
                runtime_.Note("address not opened (no handler): " + url);
            return;
        case UrlAction::ReplaceMovie:
            if (replaceMovie) replaceMovie(movie);
            return;
        case UrlAction::LoadLevel:
        case UrlAction::UnloadLevel:
            // Unloading uses the same callback with an empty path, since Classify fills movie only
            // when there is a file to load.
            if (loadLevel) loadLevel(LevelOf(window), movie);
            return;
        case UrlAction::Refused:
            runtime_.Note("address refused: " + url);
            return;
        case UrlAction::Ignored:
            return;
    }
}

}  // namespace swfplayer
