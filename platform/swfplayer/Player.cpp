#include "platform/swfplayer/Player.h"

#include <QPainter>
#include <fstream>
#include <iterator>

#include "platform/swfplayer/Error.h"

namespace swfplayer {

Player::Player() = default;
Player::~Player() = default;

void Player::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) SWFPLAYER_THROW("swfplayer::Player::Load", "cannot open " + path);
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(in.tellg());
    if (size > Movie::kMaxBytes)
        SWFPLAYER_THROW("swfplayer::Player::Load", "movie larger than the player's cap: " + path);
    in.seekg(0);
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (!in) SWFPLAYER_THROW("swfplayer::Player::Load", "cannot read " + path);
    LoadBytes(std::move(bytes), std::filesystem::absolute(path).parent_path());
}

void Player::LoadBytes(std::vector<std::uint8_t> bytes, std::filesystem::path folder) {
    Unload();
    movie_ = Movie::Load(std::move(bytes));
    runtime_ = std::make_unique<Runtime>(movie_);
    scripts_ = std::make_unique<ScriptHost>(*runtime_, std::move(folder));
    scripts_->openUrl = [this](const std::string& url, const std::string& window) {
        if (openUrl) openUrl(url, window);
    };
    scripts_->replaceMovie = [this](const std::filesystem::path& movie) { pendingMovie_ = movie; };
    scripts_->showCursor = [this](bool visible) {
        if (showCursor) showCursor(visible);
    };
    mixer_ = std::make_unique<Mixer>();
    mixer_->note = [this](const std::string& line) { movie_->Note(line); };
    scripts_->setVolume = [this](int volume) { mixer_->SetVolume(volume); };
    scripts_->stopSounds = [this] { mixer_->StopAll(); };
    runtime_->soundHandler = [this](Clip& clip, const FrameCommand& c) {
        if (c.type == FrameCommand::StreamBlock) {
            if (clip.timeline->stream.present)
                mixer_->StreamBlock(runtime_->HandleOf(clip), clip.timeline->stream, clip.frame, c.bytes);
            return;
        }
        const Character* sound = movie_->Find(c.soundId);
        if (sound && sound->kind == CharacterKind::Sound)
            mixer_->StartEvent(static_cast<const SoundCharacter&>(*sound), c.sound);
    };
}

void Player::Unload() {
    mixer_.reset();
    scripts_.reset();
    runtime_.reset();
    movie_.reset();
    renderer_ = Renderer();
}

QSize Player::MovieSize() const {
    if (!movie_) return {};
    return QSize(static_cast<int>(std::lround(movie_->frameRect.width() / 20)),
                 static_cast<int>(std::lround(movie_->frameRect.height() / 20)));
}

QSize Player::ViewSize() const {
    return view_.isValid() && !view_.isEmpty() ? view_ : MovieSize();
}

float Player::FrameRate() const {
    return movie_ ? movie_->frameRate : 0;
}

int Player::FrameCount() const {
    return runtime_ ? runtime_->Root().FrameCount() : 0;
}

int Player::FrameNumber() const {
    return runtime_ ? runtime_->Root().frame : -1;
}

bool Player::Playing() const {
    return runtime_ && runtime_->Root().playing;
}

void Player::Play() {
    if (runtime_) runtime_->Root().playing = true;
}

void Player::Stop() {
    if (runtime_) runtime_->Root().playing = false;
}

void Player::SetLoop(bool loop) {
    if (runtime_) runtime_->loop = loop;
}

void Player::Step() {
    if (!runtime_) return;
    runtime_->Tick();
    if (scripts_) scripts_->AfterTick();
    MixTick();
    if (!pendingMovie_.empty()) {
        const std::filesystem::path next = std::exchange(pendingMovie_, {});
        try {
            Load(next.string());
        } catch (const MovieError& e) {
            if (runtime_) runtime_->Note(std::string("the movie asked for cannot be loaded: ") + e.what());
        }
    }
}

void Player::MixTick() {
    if (!mixer_ || (!audioOut && !recording_ && !mixer_->Active())) return;
    audioDue_ += Mixer::kRate / std::max(movie_->frameRate, 0.01f);
    const auto frames = static_cast<std::size_t>(std::min(audioDue_, double(Mixer::kRate) * 100));
    audioDue_ -= double(frames);
    std::vector<std::int16_t> samples(frames * 2);
    mixer_->Mix(samples);
    if (recording_) recorded_.insert(recorded_.end(), samples.begin(), samples.end());
    if (audioOut) audioOut(samples);
}

void Player::GotoClipFrame(Clip& clip, int frame, bool play) {
    if (!runtime_) return;
    runtime_->Goto(clip, frame, play);
    runtime_->RunPending();
}

namespace {
QPointF ViewToStage(const QTransform& stage, QPointF view) {
    bool ok = false;
    const QTransform inverse = stage.inverted(&ok);
    return ok ? inverse.map(view) : QPointF();
}
}  // namespace

void Player::MouseMove(QPointF view) {
    if (scripts_) scripts_->MouseMove(ViewToStage(StageTransform(), view));
}

void Player::MouseDown() {
    if (scripts_) scripts_->MouseDown();
}

void Player::MouseUp() {
    if (scripts_) scripts_->MouseUp();
}

void Player::KeyDown(int virtualKey, int character) {
    if (scripts_) scripts_->KeyDown(virtualKey, character);
}

void Player::KeyUp(int virtualKey) {
    if (scripts_) scripts_->KeyUp(virtualKey);
}

void Player::GotoFrame(int frame, bool play) {
    if (runtime_) GotoClipFrame(runtime_->Root(), frame, play);
}

bool Player::GotoLabel(const std::string& label, bool play) {
    if (!runtime_) return false;
    const int frame = runtime_->Root().timeline->FindLabel(label, movie_->version < 7);
    if (frame < 0) return false;
    GotoFrame(frame, play);
    return true;
}

QTransform Player::StageTransform(QPoint offset) const {
    if (!movie_) return {};
    const QSize view = ViewSize();
    const double mw = movie_->frameRect.width() / 20, mh = movie_->frameRect.height() / 20;
    if (mw <= 0 || mh <= 0) return {};
    const double scale = std::min(view.width() / mw, view.height() / mh);
    const double tx = offset.x() + (view.width() - mw * scale) / 2 - movie_->frameRect.left() / 20 * scale;
    const double ty = offset.y() + (view.height() - mh * scale) / 2 - movie_->frameRect.top() / 20 * scale;
    return QTransform(scale / 20, 0, 0, scale / 20, tx, ty);
}

void Player::Render(QImage& target, QPoint offset) {
    if (!runtime_ || target.isNull()) return;
    QPainter painter(&target);
    const QRect view(offset, ViewSize());
    painter.setClipRect(view);
    const QTransform stage = StageTransform(offset);
    if (scripts_) scripts_->RefreshFields();
    if (!renderer_.BottomCovers(*runtime_, stage, QRectF(view)))
        painter.fillRect(view, movie_->background.rgb());
    renderer_.Draw(painter, *runtime_, stage);
}

const std::vector<std::string>& Player::Log() const {
    static const std::vector<std::string> none;
    return movie_ ? movie_->notes : none;
}

}  // namespace swfplayer
