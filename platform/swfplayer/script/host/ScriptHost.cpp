#include "platform/swfplayer/script/host/ScriptHost.h"

#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/AsciiCase.h"
#include "platform/swfplayer/avm1/globals/Globals.h"
#include "platform/swfplayer/avm1/globals/Timers.h"
#include "platform/swfplayer/render/Renderer.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/load/LocalRules.h"
#include "platform/swfplayer/script/loading/LoadState.h"
#include "platform/swfplayer/script/text/TextFields.h"
#include "platform/swfplayer/display/Geometry.h"
#include "platform/swfplayer/script/input/TextInput.h"

namespace swfplayer {

namespace {

// Clip event bits of PlaceObject2/3 (version 6 and later layout).
constexpr std::uint32_t kLoad = 0x01, kEnterFrame = 0x02, kMouseMove = 0x08, kMouseDown = 0x10,
                        kMouseUp = 0x20, kKeyDown = 0x40, kKeyUp = 0x80, kKeyPress = 0x20000;
// Button condition bits.
constexpr int kRollOver = 0x01, kRollOut = 0x02, kPress = 0x04, kRelease = 0x08, kDragOut = 0x10,
              kDragOver = 0x20, kReleaseOutside = 0x40;

// The key code a button condition uses for a Windows virtual key, 0 when none.
int ButtonKeyCode(int vk, int ascii) {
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

// What sending an event to a clip takes, handler or not (its object found, the handler
// looked up along its prototypes), in action units.
constexpr std::uint64_t kDispatchUnits = 16;

}  // namespace

ScriptHost::ScriptHost(Runtime& runtime, std::filesystem::path folder, ScriptHost* shared, int level,
                       const avm1::Limits& limits)
    : runtime_(runtime), folder_(std::move(folder)), owner_(shared ? shared : this), level_(level) {
    if (!runtime_.GetMovie().actionScript3) {
        runtime_.actionHandler = [this](Clip& clip, const FrameCommand& c) { RunCommand(clip, c); };
        runtime_.clipEventHandler = [this](Clip& clip) { Born(clip, nullptr, nullptr, false); };
        runtime_.eventHandler = [this](Clip& clip, std::uint32_t event) { QueuedEvent(clip, event); };
        runtime_.hasUnload = [this](Clip& clip) { return HasUnload(clip); };
        runtime_.leaveHandler = [this](DisplayObject& d) { script::LoseFocusWith(*interp_, d); };
        runtime_.workHandler = [this](std::uint64_t units) { interp_->Spend(units); };
        runtime_.goneHandler = [this](DisplayObject& d) { host_->Gone(d); };
    }
    if (shared) {
        host_ = shared->host_;
        interp_ = shared->interp_;
        host_->SetLevel(level_, &runtime_);
        return;
    }
    ownHost_ = std::make_unique<script::RuntimeHost>();
    host_ = ownHost_.get();
    host_->SetLevel(0, &runtime_);
    ownInterp_ = std::make_unique<avm1::Interp>(*host_, limits);
    interp_ = ownInterp_.get();
    host_->Attach(*interp_);
    interp_->SetDefaultVersion(runtime_.GetMovie().version);
    avm1::InstallGlobals(*interp_);
    script::InstallHostClasses(*interp_);
    script::StartLoading(*interp_, folder_, {});

    host_->getUrl = [this](const std::string& url, const std::string& window) { GetUrl(url, window); };
    host_->fscommand = [this](const std::string& command, const std::string& args) {
        if (fsCommand) fsCommand(command, args);
    };
    host_->trace = [this](const std::string& line) {
        if (trace)
            trace(line);
        else
            runtime_.Note("trace: " + line);
    };
    host_->log = [this](const std::string& line) { runtime_.Note("script: " + line); };
    host_->showCursor = [this](bool visible) {
        if (showCursor) showCursor(visible);
    };
    host_->setVolume = [this](int volume) {
        if (setVolume) setVolume(volume);
    };
    host_->stopSounds = [this] {
        if (stopSounds) stopSounds();
    };
    host_->levelRoot = [this](int level) -> Clip* { return levelRoot ? levelRoot(level) : nullptr; };
    host_->localFile = [this](const std::string& url) { return LocalFile(url); };
    host_->clipMade = [this](Clip& clip, avm1::Object* init, avm1::String* symbol) {
        Born(clip, init, symbol, true);
    };
}

bool ScriptHost::HandCursor() {
    DisplayObject* d = hover_ ? *hover_ : nullptr;
    if (!d) return false;
    if (d->type != ObjectType::Sprite && d->type != ObjectType::Button) return true;
    avm1::NativeScope hold(*interp_);
    try {
        const avm1::Value v = interp_->GetMember(ObjectOf(*d), interp_->Intern("useHandCursor"));
        return v.IsUndefined() || interp_->ToBoolean(v);
    } catch (const avm1::ScriptAbort&) {
    } catch (const avm1::ScriptThrow&) {
    } catch (const std::bad_alloc&) {
        runtime_.Budget().Fail();  // the movie stops at the next tick
    }
    return true;
}

void ScriptHost::SetMoviePath(const std::filesystem::path& path) {
    if (owner_ == this) script::StartLoading(*interp_, folder_, path);
}

DisplayObject* ScriptHost::FocusedObject() {
    return script::Focused(*interp_);
}

ObjectHandle ScriptHost::FocusedHere() {
    DisplayObject* d = FocusedObject();
    if (!d || &d->runtime != &runtime_ || interp_->Version() < 6 ||
        (d->type != ObjectType::Sprite && d->type != ObjectType::Button))
        return nullptr;
    return runtime_.HandleOf(*d);
}

bool ScriptHost::ShowFocusRect() {
    DisplayObject* focused = FocusedObject();
    return focused && script::ShowsFocusRect(*interp_, *focused);
}

ScriptHost::~ScriptHost() {
    if (owner_ == this && !abandoned_) {
        avm1::NativeScope hold(*interp_);
        StartRun();
        script::FinishLoading(*interp_);
    }
    runtime_.actionHandler = nullptr;
    runtime_.clipEventHandler = nullptr;
    runtime_.eventHandler = nullptr;
    runtime_.hasUnload = nullptr;
    runtime_.leaveHandler = nullptr;
    runtime_.workHandler = nullptr;
    runtime_.goneHandler = nullptr;
    if (owner_ != this) host_->SetLevel(level_, nullptr);
}

void ScriptHost::StartRun() {
    interp_->StartTick(owner_->runtime_.TickCount());
}

bool ScriptHost::StartTick() {
    if (owner_ != this || runtime_.GetMovie().actionScript3) return true;
    // The runtime counts the tick as it starts it.
    interp_->StartTick(runtime_.TickCount() + 1);
    if (!interp_->Spent()) return true;
    if (!std::exchange(notedDropped_, true))
        runtime_.Note("the movie's work passed its ticks' budget; ticks are dropped while it is made up");
    return false;
}

void ScriptHost::Run(Clip& clip, Bytes actions) {
    StartRun();
    // Fields placed or filled since the last script have their pictures' clips for it.
    MakePictures(clip.runtime);
    interp_->RunBlock(ObjectOf(clip), actions, clip.runtime.GetMovie().version);
}

bool ScriptHost::Dispatch() {
    StartRun();  // an input event's own budget
    if (interp_->Spent()) return false;
    interp_->Spend(kDispatchUnits);
    return true;
}

void ScriptHost::CallMember(DisplayObject& object, const std::string& name) {
    StartRun();
    interp_->CallFromHost(ObjectOf(object), interp_->Intern(name));
}

bool ScriptHost::HasEventMethods(const DisplayObject& object) {
    return object.runtime.GetMovie().version >= 6;
}

void ScriptHost::CallEventMethod(DisplayObject& object, const char* name) {
    if (HasEventMethods(object)) CallMember(object, name);
}

Clip* ScriptHost::ResolveTarget(const std::string& path) {
    DisplayObject* d = host_->ResolveFrom(&runtime_.Root(), path);
    return d && d->type == ObjectType::Sprite ? static_cast<Clip*>(d) : nullptr;
}

bool ScriptHost::HasVariable(const std::string& path) {
    return interp_->HasVariable(ObjectOf(runtime_.Root()), interp_->Str().MakeUtf8(path));
}

std::optional<std::string> ScriptHost::VariableText(const std::string& path, std::string* why) {
    StartRun();
    avm1::NativeScope hold(*interp_);
    try {  // a value's own toString may run away or throw
        const avm1::Value v = interp_->GetVariable(ObjectOf(runtime_.Root()), interp_->Str().MakeUtf8(path));
        return interp_->ToString(v)->ToUtf8();
    } catch (const avm1::ScriptAbort& a) {
        if (why) *why = a.why;
    } catch (const avm1::ScriptThrow&) {
        if (why) *why = "its value threw an exception";
    } catch (const std::bad_alloc&) {
        runtime_.Budget().Fail();  // the movie stops at the next tick
        if (why) *why = "out of memory";
    }
    return std::nullopt;
}

std::size_t ScriptHost::HeldBytes() {
    interp_->GetHeap().Collect();
    return interp_->GetHeap().LiveBytes();
}

void ScriptHost::Broadcast(const char* object, const char* event, std::span<const avm1::Value> args) {
    const avm1::Value holder = interp_->GetMember(avm1::Value(interp_->Global()), interp_->Intern(object));
    if (!holder.IsObject()) return;
    // No collection while the list is held here.
    avm1::NativeScope hold(*interp_);
    for (avm1::Object* listener : script::ListenersOf(*interp_, holder.o))
        interp_->CallFromHost(listener, interp_->Intern(event), args);
}

void ScriptHost::RunCommand(Clip& clip, const FrameCommand& c) {
    if (c.type == FrameCommand::InitAction) {
        if (std::find(initDone_.begin(), initDone_.end(), c.soundId) != initDone_.end()) return;
        initDone_.push_back(c.soundId);
    }
    Run(clip, c.bytes);
}

void ScriptHost::ClipEvent(Clip& clip, std::uint32_t event, int key) {
    if (clip.runtime.GetMovie().actionScript3) return;
    const ObjectHandle handle = clip.runtime.HandleOf(clip);
    for (const ClipAction& a : clip.clipActions) {
        if (!(a.events & event)) continue;
        if (event == kKeyPress && a.keyCode != key) continue;
        if (!*handle) return;
        Run(clip, a.actions);
    }
}

namespace {

// The clips of a display list in depth order, those of its fields' pictures with them.
// Clips removed with their unload events still waiting are left out.
void ListClips(DisplayList& list, std::vector<ObjectHandle>& out) {
    for (auto& [depth, child] : list) {
        if (child->type == ObjectType::Sprite) {
            if (static_cast<Clip&>(*child).removed) continue;
            out.push_back(child->runtime.HandleOf(*child));
        } else if (child->type == ObjectType::EditText) {
            if (Clip* holder = static_cast<EditTextObject&>(*child).pictures.get())
                for (auto& [d, picture] : holder->children)
                    if (picture->type == ObjectType::Sprite && !static_cast<Clip&>(*picture).removed)
                        out.push_back(picture->runtime.HandleOf(*picture));
        }
    }
}

}  // namespace

void ScriptHost::MakePictures(Runtime& runtime) {
    avm1::NativeScope hold(*interp_);
    try {
        script::MakeFieldPictures(*interp_, runtime);
    } catch (const avm1::ScriptAbort& a) {
        runtime_.Note("script: " + a.why);
    } catch (const avm1::ScriptThrow&) {
    }
}

void ScriptHost::ClipEvents(DisplayList& list, std::uint32_t event, int key) {
    std::vector<ObjectHandle> clips;
    ListClips(list, clips);
    for (const ObjectHandle& h : clips) {
        if (!Dispatch()) return;
        DisplayObject* d = *h;
        if (!d || static_cast<Clip*>(d)->removed) continue;  // gone, its unload events waiting
        auto& clip = static_cast<Clip&>(*d);
        ClipEvent(clip, event, key);
        if (*h) ClipEvents(clip.children, event, key);
    }
}

std::vector<ObjectHandle> ScriptHost::ClipsRootFirst() {
    std::vector<ObjectHandle> clips{runtime_.HandleOf(runtime_.Root())};
    for (std::size_t i = 0; i < clips.size() && clips.size() < 10000; ++i) {
        DisplayObject* d = *clips[i];
        if (!d) continue;
        ListClips(static_cast<Clip*>(d)->children, clips);
    }
    return clips;
}

void ScriptHost::AfterTick() {
    if (runtime_.GetMovie().actionScript3) return;
    StartRun();
    MakePictures(runtime_);
    ClipEvents(runtime_.Root().children, kEnterFrame, 0);
    // onEnterFrame handlers set by scripts, the root's first.
    const std::vector<ObjectHandle> clips = ClipsRootFirst();
    for (const ObjectHandle& h : clips) {
        DisplayObject* d = *h;
        if (!d) continue;
        if (!Dispatch()) break;
        CallEventMethod(*d, "onEnterFrame");  // its own or its class's
    }
    runtime_.RunPending();
    if (owner_ != this) return;
    RunTimers();
    // Loads asked for in an earlier tick complete (onData, onLoad, onClipEvent(data)).
    StartRun();
    script::RunLoads(*interp_);
    runtime_.RunPending();
    for (const auto& work : host_->afterTick) {
        StartRun();
        work();
        runtime_.RunPending();
    }
    interp_->CollectIfWanted();
}

std::size_t ScriptHost::WaitingLoads() {
    return script::LoadState::Of(*interp_).loader->Outstanding();
}

void ScriptHost::LevelGoing(int level) {
    script::LoadState::Of(*interp_).CancelAskedBy(level);
}

bool ScriptHost::RunTimers() {
    if (owner_ != this || runtime_.GetMovie().actionScript3) return false;
    const double now = host_->Timer();
    if (avm1::TimersOf(*interp_).NextDue() > now) return false;
    // On the tick's budget: timers between ticks add no work a tick may not do.
    StartRun();
    const bool ran = avm1::TimersOf(*interp_).Run(*interp_, now) > 0;
    runtime_.RunPending();
    return ran;
}

void ScriptHost::RefreshFields() {
    // One budget for all the fields, as for a tick's scripts.
    StartRun();
    RefreshFields(runtime_.Root(), 0);
}

namespace {

// The fields bound to variables under clip, found before any script runs: a value's
// toString or a getter may remove fields and clips.
void BoundFields(Clip& clip, int nesting, std::vector<ObjectHandle>& out) {
    if (nesting > 64) return;
    for (auto& [depth, child] : clip.children) {
        if (child->type == ObjectType::Sprite)
            BoundFields(static_cast<Clip&>(*child), nesting + 1, out);
        else if (child->type == ObjectType::EditText &&
                 !static_cast<EditTextObject&>(*child).variable.empty())
            out.push_back(child->runtime.HandleOf(*child));
    }
}

}  // namespace

void ScriptHost::RefreshFields(Clip& clip, int nesting) {
    std::vector<ObjectHandle> fields;
    BoundFields(clip, nesting, fields);
    for (const ObjectHandle& handle : fields) {
        if (!*handle || (*handle)->type != ObjectType::EditText || !(*handle)->parent) continue;
        auto& field = static_cast<EditTextObject&>(**handle);
        // Shown now, so a set elsewhere waits for the next one.
        field.variableStale = false;
        avm1::NativeScope hold(*interp_);
        try {  // a value's own toString may run away or throw
            // A variable that does not exist yet takes the field's text.
            if (!script::ShowBoundValue(*interp_, field) && *handle) script::StoreVariable(*interp_, field);
        } catch (const avm1::ScriptAbort&) {
        } catch (const avm1::ScriptThrow&) {
        }
        // Each field copies its variable's name (of megabytes, maybe) to look it up: what the
        // last ones made goes before the next ones make more.
        interp_->CollectIfWanted();
    }
}

namespace {

// The handlers that make a clip act as a button, by the event they answer.
const char* ClipHandler(int condition) {
    switch (condition) {
        case kRollOver:
            return "onRollOver";
        case kRollOut:
            return "onRollOut";
        case kPress:
            return "onPress";
        case kRelease:
            return "onRelease";
        case kReleaseOutside:
            return "onReleaseOutside";
        case kDragOut:
            return "onDragOut";
        case kDragOver:
            return "onDragOver";
        default:
            return nullptr;
    }
}

}  // namespace

bool ScriptHost::ActsAsButton(Clip& clip) {
    if (!HasEventMethods(clip)) return false;
    avm1::Object* o = ObjectOf(clip);
    avm1::NativeScope hold(*interp_);
    try {  // getters may run away or throw
        const avm1::Value enabled = interp_->GetMember(avm1::Value(o), interp_->Intern("enabled"));
        if (!enabled.IsUndefined() && !interp_->ToBoolean(enabled)) return false;
        for (int condition : {kPress, kRelease, kReleaseOutside, kRollOver, kRollOut, kDragOver, kDragOut}) {
            const avm1::Value handler =
                interp_->GetMember(avm1::Value(o), interp_->Intern(ClipHandler(condition)));
            if (handler.IsObject() && handler.o->Is(avm1::ObjectKind::Function)) return true;
        }
    } catch (const avm1::ScriptAbort&) {
    } catch (const avm1::ScriptThrow&) {
    }
    return false;
}

bool ScriptHost::ClipHit(Clip& clip, const QTransform& world, QPointF stage) {
    Renderer& r = hitRenderer_;
    avm1::Value area;
    {
        avm1::NativeScope hold(*interp_);
        try {
            area = interp_->GetMember(avm1::Value(ObjectOf(clip)), interp_->Intern("hitArea"));
        } catch (const avm1::ScriptAbort&) {
        } catch (const avm1::ScriptThrow&) {
        }
    }
    const DisplayObject* areaObject = area.IsObject() ? host_->DisplayOf(area.o) : nullptr;
    if (areaObject && areaObject != &clip) {
        // A hit area counts hidden too (it usually is).
        const DisplayObject& a = *areaObject;
        const QTransform world = WorldOf(a);
        if (a.type != ObjectType::Sprite) return r.Coverage(a, world).contains(stage);
        for (const auto& [depth, child] : static_cast<const Clip&>(a).children)
            if (!child->clipDepth && r.Coverage(*child, child->matrix * world).contains(stage)) return true;
        return false;
    }
    return r.Coverage(clip, world).contains(stage);
}

DisplayObject* ScriptHost::InteractiveAt(QPointF stage) {
    // The topmost button, or clip acting as one, under the point; a clip acting as a button
    // takes the events of everything inside it.
    std::function<DisplayObject*(DisplayList&, const QTransform&, int)> search =
        [&](DisplayList& list, const QTransform& parent, int nesting) -> DisplayObject* {
        if (nesting > 64) return nullptr;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            // Past the budget of the mouse's event, nothing more is under the mouse.
            if (!Dispatch()) return nullptr;
            DisplayObject& d = *it->second;
            if (!d.visible || d.clipDepth) continue;
            const QTransform world = d.matrix * parent;
            if (d.type == ObjectType::Sprite) {
                auto& clip = static_cast<Clip&>(d);
                if (!runtime_.GetMovie().actionScript3 && ActsAsButton(clip)) {
                    if (ClipHit(clip, world, stage)) return &clip;
                    continue;
                }
                if (DisplayObject* b = search(clip.children, world, nesting + 1)) return b;
            } else if (d.type == ObjectType::EditText) {
                // The clips of its pictures, within its bounds.
                auto& field = static_cast<EditTextObject&>(d);
                bool invertible = false;
                const QPointF local = world.inverted(&invertible).map(stage);
                if (field.pictures && invertible && field.bounds.contains(local))
                    if (DisplayObject* b = search(field.pictures->children, world, nesting + 1)) return b;
            } else if (d.type == ObjectType::Button) {
                auto& b = static_cast<ButtonObject&>(d);
                for (const ButtonRecord& rec : b.Button().records) {
                    if (!(rec.states & ButtonObject::Hit)) continue;
                    const Character* c = b.runtime.GetMovie().Find(rec.character);  // a loaded movie's own
                    const QTransform t = rec.matrix * world;
                    if (c && c->kind == CharacterKind::Shape) {
                        if (t.map(static_cast<const ShapeCharacter*>(c)->shape->Outline().all)
                                .contains(stage))
                            return &b;
                    } else if (c && c->kind == CharacterKind::Sprite) {
                        // What the sprite shows in its first frame, without an instance that
                        // would run its scripts.
                        if (hitRenderer_.CharacterCoverage(b.runtime.GetMovie(), rec.character, t)
                                .contains(stage))
                            return &b;
                    } else if (c && c->kind == CharacterKind::Text) {
                        const auto* text = static_cast<const TextCharacter*>(c);
                        if ((text->matrix * t).mapRect(text->bounds).contains(stage)) return &b;
                    }
                }
            }
        }
        return nullptr;
    };
    // The root with handlers of its own takes the events of all it shows, as any clip does.
    Clip& root = runtime_.Root();
    if (!runtime_.GetMovie().actionScript3 && root.visible && ActsAsButton(root))
        return ClipHit(root, QTransform(), stage) ? &root : nullptr;
    return search(root.children, QTransform(), 0);
}

void ScriptHost::ButtonEvent(DisplayObject& object, int condition) {
    const ObjectHandle handle = runtime_.HandleOf(object);
    if (object.type == ObjectType::Sprite) {
        if (const char* name = ClipHandler(condition)) CallEventMethod(object, name);
        runtime_.RunPending();
        return;
    }
    auto& button = static_cast<ButtonObject&>(object);
    for (const ButtonCondition& c : button.Button().conditions) {
        if (!(c.conditions & condition)) continue;
        DisplayObject* d = *handle;
        if (!d || !button.parent) return;
        Run(*button.parent, c.actions);
    }
    // Then the handler a script gave the button's object (onPress ...).
    if (const char* name = ClipHandler(condition); name && *handle) CallEventMethod(object, name);
    runtime_.RunPending();
}

void ScriptHost::SetState(DisplayObject& object, int state, int sound) {
    if (object.type == ObjectType::Button) {
        auto& button = static_cast<ButtonObject&>(object);
        runtime_.SetButtonState(button, state);
        if (sound >= 0 && buttonSound && button.Button().sounds[sound]) buttonSound(button.Button(), sound);
        return;
    }
    // A clip acting as a button shows its "_up", "_over" or "_down" frame when it has one.
    auto& clip = static_cast<Clip&>(object);
    const char* label = state == ButtonObject::Down ? "_down" : state == ButtonObject::Over ? "_over" : "_up";
    const int frame = clip.timeline->FindLabel(label, runtime_.GetMovie().version < 7);
    if (frame >= 0) runtime_.Goto(clip, frame, false);
}

void ScriptHost::MouseEvents(std::uint32_t event, const char* name) {
    // Clip events, then clips with the handler as a method, then the listeners; the clips
    // newest first, as Flash keeps them (a clip before the one it is in, the root last).
    std::vector<ObjectHandle> clips = ClipsRootFirst();
    std::stable_sort(clips.begin(), clips.end(), [](const ObjectHandle& a, const ObjectHandle& b) {
        return (*a ? (*a)->serial : 0) > (*b ? (*b)->serial : 0);
    });
    for (const ObjectHandle& h : clips)
        if (DisplayObject* d = *h;
            d && d != &runtime_.Root() && !static_cast<Clip*>(d)->removed && Dispatch())
            ClipEvent(static_cast<Clip&>(*d), event, 0);
    for (const ObjectHandle& h : clips)
        if (DisplayObject* d = *h; d && Dispatch()) CallEventMethod(*d, name);
    if (owner_ == this) Broadcast("Mouse", name);
    runtime_.RunPending();
}

// Mouse clip events, clip handlers and listeners come first; then the button or clip under
// the mouse changes state and runs its handlers.
void ScriptHost::MouseMove(QPointF stage) {
    interp_->NewBudget();
    // The mouse in use hides the rectangle the keyboard's focus showed.
    if (stage != mouse_) host_->focusByKey = false;
    mouse_ = stage;
    host_->mouse = stage;
    FollowPointer(*host_);
    script::DragSelection(*interp_, stage);
    MouseEvents(kMouseMove, "onMouseMove");
    DisplayObject* now = InteractiveAt(stage);
    DisplayObject* before = hover_ ? *hover_ : nullptr;
    DisplayObject* pressed = pressed_ ? *pressed_ : nullptr;
    if (now != before) {
        hover_ = now ? runtime_.HandleOf(*now) : nullptr;
        // While the button is held on one, the others the mouse crosses hear it dragged
        // over and out of them.
        if (before) {
            if (pressed == before) {
                SetState(*before, ButtonObject::Over, -1);
                ButtonEvent(*before, kDragOut);
            } else if (!pressed) {
                SetState(*before, ButtonObject::Up, 0);
                ButtonEvent(*before, kRollOut);
            } else {
                ButtonEvent(*before, kDragOut);
            }
        }
        now = hover_ ? *hover_ : nullptr;
        if (now) {
            if (pressed == now) {
                SetState(*now, ButtonObject::Down, -1);
                ButtonEvent(*now, kDragOver);
            } else if (!pressed) {
                SetState(*now, ButtonObject::Over, 1);
                ButtonEvent(*now, kRollOver);
            } else {
                ButtonEvent(*now, kDragOver);
            }
        }
    }
}

void ScriptHost::MouseDown() {
    interp_->NewBudget();
    MouseEvents(kMouseDown, "onMouseDown");
    DisplayObject* over = hover_ ? *hover_ : nullptr;
    if (over) {
        pressed_ = runtime_.HandleOf(*over);
        SetState(*over, ButtonObject::Down, 2);
        ButtonEvent(*over, kPress);
        return;
    }
    // A press on a field gives it the focus or selects in it; one beside them takes the
    // focus away.
    if (!script::PressOnField(*interp_, runtime_.Root(), mouse_, host_->keysDown[16])) {
        if (DisplayObject* focused = script::Focused(*interp_); focused && &focused->runtime == &runtime_)
            script::SetFocus(*interp_, nullptr);
    }
    runtime_.RunPending();
}

void ScriptHost::MouseUp() {
    interp_->NewBudget();
    host_->selecting = nullptr;
    MouseEvents(kMouseUp, "onMouseUp");
    DisplayObject* pressed = pressed_ ? *pressed_ : nullptr;
    DisplayObject* over = hover_ ? *hover_ : nullptr;
    pressed_ = nullptr;
    if (!pressed) return;
    if (pressed == over) {
        SetState(*pressed, ButtonObject::Over, 3);
        ButtonEvent(*pressed, kRelease);
        return;
    }
    SetState(*pressed, ButtonObject::Up, -1);
    ButtonEvent(*pressed, kReleaseOutside);
    // What the mouse came to rest on while the button was held rolls over now.
    over = hover_ ? *hover_ : nullptr;
    if (over && over != pressed) {
        SetState(*over, ButtonObject::Over, 1);
        ButtonEvent(*over, kRollOver);
    }
}

void ScriptHost::KeyButtons(DisplayList& list, int keyCode) {
    std::vector<ObjectHandle> objects;
    for (auto& [depth, child] : list) objects.push_back(runtime_.HandleOf(*child));
    for (const ObjectHandle& h : objects) {
        DisplayObject* d = *h;
        if (!d) continue;
        if (!Dispatch()) return;
        if (d->type == ObjectType::Sprite) {
            KeyButtons(static_cast<Clip*>(d)->children, keyCode);
        } else if (d->type == ObjectType::Button) {
            auto& b = static_cast<ButtonObject&>(*d);
            for (const ButtonCondition& c : b.Button().conditions) {
                if (c.keyCode != keyCode || !*h || !b.parent) continue;
                Run(*b.parent, c.actions);
            }
        }
    }
}

void ScriptHost::KeyDown(int code, int ascii) {
    interp_->NewBudget();
    if (code >= 0 && code < 256) {
        const auto k = static_cast<std::size_t>(code);
        if (!host_->keysDown[k]) host_->keysToggled[k] = !host_->keysToggled[k];
        host_->keysDown[static_cast<std::size_t>(code)] = true;
        keyAscii_[static_cast<std::size_t>(code)] = ascii;
    }
    host_->lastKey = code;
    host_->lastAscii = ascii;
    // A focused button or clip hears the key first; Enter and Space press it after the
    // listeners.
    const ObjectHandle focused = FocusedHere();
    if (focused) CallEventMethod(**focused, "onKeyDown");
    // Keys other than Tab go to a focused input field first.
    if (owner_ == this && code != 9) script::TypeIntoFocus(*interp_, code, ascii, host_->keysDown[16]);
    // Clip events, the Key listeners, then buttons' and clips' key presses.
    ClipEvents(runtime_.Root().children, kKeyDown, 0);
    if (owner_ == this) Broadcast("Key", "onKeyDown");
    // Tab moves the focus once the listeners have heard it (they see the focus it leaves).
    if (owner_ == this && code == 9) script::TabFocus(*interp_, runtime_.Root(), host_->keysDown[16]);
    if ((code == 13 || code == 32) && focused && *focused) {
        ButtonEvent(**focused, kPress);
        if (*focused) ButtonEvent(**focused, kRelease);
    }
    if (const int buttonKey = ButtonKeyCode(code, ascii)) {
        KeyButtons(runtime_.Root().children, buttonKey);
        ClipEvents(runtime_.Root().children, kKeyPress, buttonKey);
    }
    runtime_.RunPending();
}

void ScriptHost::KeyUp(int code) {
    interp_->NewBudget();
    // The key that comes up is the last key, with the character it typed going down.
    host_->lastAscii = 0;
    if (code >= 0 && code < 256) {
        host_->keysDown[static_cast<std::size_t>(code)] = false;
        host_->lastAscii = keyAscii_[static_cast<std::size_t>(code)];
    }
    host_->lastKey = code;
    if (const ObjectHandle focused = FocusedHere()) CallEventMethod(**focused, "onKeyUp");
    ClipEvents(runtime_.Root().children, kKeyUp, 0);
    if (owner_ == this) Broadcast("Key", "onKeyUp");
    runtime_.RunPending();
}

void ScriptHost::MouseWheel(int delta) {
    interp_->NewBudget();
    const avm1::Value args[] = {avm1::Value(delta)};
    if (owner_ == this) Broadcast("Mouse", "onMouseWheel", args);
    runtime_.RunPending();
}

int ScriptHost::LevelOf(const std::string& window) {
    if (window.empty() || ascii::EqualIgnoringCase(window, "_root")) return 0;
    const int level = script::RuntimeHost::LevelName(window, true);
    return level <= kMaxLevel ? level : -1;
}

ScriptHost::UrlAction ScriptHost::Classify(const std::string& url, const std::string& window,
                                           std::filesystem::path& movie, std::string* shownUrl) const {
    std::string trimmed = url;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front()))) trimmed.erase(0, 1);
    const int level = LevelOf(window);
    if (trimmed.empty() && level > 0) return UrlAction::UnloadLevel;
    const std::string lower = ascii::Lower(trimmed);
    if (lower.rfind("javascript:", 0) == 0 || lower.rfind("vbscript:", 0) == 0) return UrlAction::Refused;
    if (lower.rfind("fscommand:", 0) == 0 || trimmed.empty()) return UrlAction::Ignored;
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (lower.rfind(scheme, 0) == 0) return UrlAction::Open;
    const auto colon = lower.find(':');
    if (colon != std::string::npos && colon > 1 && lower.find('/') > colon)
        return UrlAction::Refused;  // other schemes
    // A local movie: only into a level, by the loading rules (beside the movie or below it).
    if (level < 0) return UrlAction::Refused;
    std::string path = trimmed.substr(0, trimmed.find_first_of("?#"));
    // Movies, and pictures into a level above 0.
    const std::string ext = ascii::Lower(std::filesystem::path(path).extension().string());
    const bool picture = ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".gif";
    if (ext != ".swf" && !(picture && level > 0)) return UrlAction::Refused;
    const load::Resolved where = load::ResolveLocal(folder_, trimmed);
    if (where.verdict != load::Verdict::Local) return UrlAction::Refused;
    movie = where.path;
    if (shownUrl) *shownUrl = where.url;
    return level == 0 ? UrlAction::ReplaceMovie : UrlAction::LoadLevel;
}

std::optional<std::filesystem::path> ScriptHost::LocalFile(const std::string& url) const {
    const load::Resolved where = load::ResolveLocal(folder_, url);
    if (where.verdict == load::Verdict::Local) return where.path;
    runtime_.Note("address refused: " + url + (where.why.empty() ? "" : " (" + where.why + ")"));
    return std::nullopt;
}

void ScriptHost::GetUrl(const std::string& url, const std::string& window) {
    if (ascii::StartsWithIgnoringCase(url, "fscommand:")) {
        if (fsCommand) fsCommand(url.substr(10), window);
        return;
    }
    std::filesystem::path movie;
    std::string shownUrl;
    switch (Classify(url, window, movie, &shownUrl)) {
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
            script::LevelAskedFor(*interp_, LevelOf(window));
            if (loadLevel) loadLevel(LevelOf(window), movie, shownUrl, script::AskingLevel(*interp_));
            return;
        case UrlAction::Refused:
            runtime_.Note("address refused: " + url);
            return;
        case UrlAction::Ignored:
            return;
    }
}

}  // namespace swfplayer
