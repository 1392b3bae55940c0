/*
 * Gives a figure's head and body their part art. Each subclass lists its parts (id getter, file
 * suffix, placement) and a stacking order. The shared base builds one sublayer per part, fills it
 * from the image cache and, when counted parts lack art, fetches them in the background. Results
 * go back to the owning CitizenLayer through shouldDownloadCallback after a look-up and through
 * reportDownload after a fetch. Layers are only touched on the main thread; the fetch job works on
 * file names alone.
 */
#include "shell/CitizenParts.h"

#include "shell/CitizenLayer.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"

#include "ui/Animation.h"
#include "ui/Application.h"

#include <cmath>

namespace {

// The whole figure's frame, the same 50 × 70 as CitizenLayer.
constexpr ui::Rect kFigure(0, 0, 50, 70);
constexpr const char* kArtFolder = "Citizens";

double degrees(double d) {
    return d * M_PI / 180;
}

// A limb swing: rotation between two angles, 0.6 s, eased, reversed, for ever.
ui::AnimationPtr swing(double fromDegrees, double toDegrees) {
    auto a = ui::Animation::basic("transform.rotation.z");
    a->setFrom(degrees(fromDegrees));
    a->setTo(degrees(toDegrees));
    a->setDuration(0.6);
    a->setTiming(ui::Animation::Timing::EaseInEaseOut);
    a->setAutoreverses(true);
    a->setRepeatCount(ui::Animation::kForever);
    return a;
}

} // namespace

CitizenPartsLayer::~CitizenPartsLayer() {
    *alive_ = false;
    parent_ = nullptr;
}

std::string CitizenPartsLayer::partFile(int id, const char* suffix) {
    // Id 0 means no such part; e.g. id 12 with "_o.png" gives "12_o.png".
    if (id == 0) return {};
    return std::to_string(id) + suffix;
}

void CitizenPartsLayer::setCitizenInfo(const OCCitizenInfoPtr& info, bool audoDownload) {
    citizenInfo_ = info;
    isAuto_ = audoDownload;
    const auto& list = layouts();
    std::vector<ui::ImagePtr> images(list.size());
    if (info) {
        for (size_t i = 0; i < list.size(); ++i) {
            std::string file = partFile(((*info).*list[i].id)(), list[i].suffix);
            // Parts with id 0, or whose image does not load, keep a null image, which clears that
            // part's old art.
            if (!file.empty()) images[i] = ImageCache::loadCGImageNamed(file);
        }
    }
    // The sublayers are built for the first record only and reused afterwards.
    if (!init_) {
        init_ = true;
        parts_.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            parts_[i] = std::make_shared<ui::Layer>();
            parts_[i]->setAnchorPoint(list[i].anchor);
            // Limb parts start zero-sized at their origin; place() sizes them to their image.
            parts_[i]->setFrame(list[i].wholeFigure ? kFigure : ui::Rect(list[i].origin, {0, 0}));
        }
        // Added in stackOrder, so later entries draw above earlier ones.
        for (size_t i : stackOrder())
            addSublayer(parts_[i]);
    }
    showImages(images);

    // Without a record the parts are cleared and the parent is not told.
    if (!info) return;
    bool missing = isMissingParts();
    // Complete art is reported as nothing missing; missing art is fetched at once in auto mode and
    // otherwise only reported to the parent.
    if (!missing) {
        if (parent_) parent_->shouldDownloadCallback(*this, false);
    } else if (isAuto_) {
        download();
    } else if (parent_) {
        parent_->shouldDownloadCallback(*this, true);
    }
}

bool CitizenPartsLayer::isMissingParts() const {
    if (!citizenInfo_) return false;
    const auto& list = layouts();
    for (size_t i = 0; i < list.size() && i < parts_.size(); ++i)
        if (list[i].counts && !parts_[i]->contents() && ((*citizenInfo_).*list[i].id)() != 0) return true;
    return false;
}

void CitizenPartsLayer::showImages(const std::vector<ui::ImagePtr>& images) {
    for (size_t i = 0; i < images.size() && i < parts_.size(); ++i)
        place(i, images[i]);
}

void CitizenPartsLayer::place(size_t i, const ui::ImagePtr& image) {
    const PartLayout& layout = layouts()[i];
    parts_[i]->setContents(image);
    if (!layout.wholeFigure) {
        // Sized to the image at the layout's origin, and zero-sized when there is no image.
        ui::Size size = image ? image->size() : ui::Size{0, 0};
        parts_[i]->setFrame(ui::Rect(layout.origin, size));
    }
}

void CitizenPartsLayer::download() {
    if (!citizenInfo_ || parts_.empty()) {
        // With nothing to fetch for, an incomplete fetch is reported straight away.
        reportDownload(false);
        return;
    }
    // What the fetch needs is read here: layers belong to the main thread.
    const auto& list = layouts();
    std::vector<std::pair<size_t, std::string>> wanted;
    int done = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        int id = ((*citizenInfo_).*list[i].id)();
        // Parts with no id, or with art already shown, count as done up front.
        if (id == 0 || parts_[i]->contents())
            ++done;
        else
            wanted.emplace_back(i, partFile(id, list[i].suffix));
    }
    int total = static_cast<int>(list.size());
    // The job captures only indices and file names, by value, and runs on the download queue.
    auto job = [wanted] {
        std::vector<std::pair<size_t, ui::ImagePtr>> found;
        for (const auto& [index, file] : wanted)
            found.emplace_back(index, ImageCache::downLoadImageFromNet(file, kArtFolder, true));
        return found;
    };
    std::weak_ptr<ui::Layer> weak = weak_from_this();
    auto apply = [weak, done, total](std::vector<std::pair<size_t, ui::ImagePtr>> found) {
        auto self = std::static_pointer_cast<CitizenPartsLayer>(weak.lock());
        if (!self) return; // the figure went away meanwhile
        // Complete only if every part is accounted for; e.g. a body with 2 parts done and 4
        // wanted, of which 3 arrive, gives 5 of 6, so false.
        int count = done;
        for (const auto& [index, image] : found) {
            if (!image) continue;
            ++count;
            self->place(index, image);
        }
        self->reportDownload(count == total);
    };
    // The job runs on the scene's queue, and apply runs afterwards on the main run loop.
    MainView::getInstance()->citizenDownloadQueue().async(
        std::move(job), ui::Application::getInstance().runLoop(), std::move(apply));
}

void CitizenPartsLayer::stopAnimations() {
    isAnimation_ = false;
    removeAllAnimations();
}

// Head: fetched head, hat, mouth, eyes; stacked head, hat, eyes, mouth.
const std::vector<CitizenPartsLayer::PartLayout>& HeadLayer::layouts() const {
    static const std::vector<PartLayout> list = {
        {&OCCitizenInfo::head, ".png", true, {}, {0.5, 0.5}, true},
        {&OCCitizenInfo::hat, ".png", true, {}, {0.5, 0.5}, true},
        {&OCCitizenInfo::mouth, "_o.png", true, {}, {0.5, 0.5}, true},
        {&OCCitizenInfo::eyes, "_o.png", true, {}, {0.5, 0.5}, true},
    };
    return list;
}

const std::vector<size_t>& HeadLayer::stackOrder() const {
    static const std::vector<size_t> order = {0, 1, 3, 2};
    return order;
}

void HeadLayer::reportDownload(bool complete) {
    if (parent()) parent()->headDownloadCallback(*this, complete);
}

// Body: fetched body, right leg, left leg, left arm, right arm, decoration;
// stacked right arm, right leg, left leg, body, left arm, decoration. The
// decoration never makes a figure incomplete.
const std::vector<CitizenPartsLayer::PartLayout>& BodyLayer::layouts() const {
    static const std::vector<PartLayout> list = {
        {&OCCitizenInfo::body, ".png", true, {}, {0.5, 0.5}, true},
        {&OCCitizenInfo::leg, "_r.png", false, {20, 57}, {0.5, 0.1}, true},
        {&OCCitizenInfo::leg, "_l.png", false, {20, 59}, {0.5, 0.1}, true},
        {&OCCitizenInfo::arm, "_l.png", false, {25, 51}, {0.5, 0.1}, true},
        {&OCCitizenInfo::arm, "_r.png", false, {17, 50}, {0.5, 0}, true},
        {&OCCitizenInfo::decorate, ".png", true, {}, {0.5, 0.5}, false},
    };
    return list;
}

const std::vector<size_t>& BodyLayer::stackOrder() const {
    static const std::vector<size_t> order = {4, 1, 2, 0, 3, 5};
    return order;
}

void BodyLayer::reportDownload(bool complete) {
    if (parent()) parent()->bodyDownloadCallback(*this, complete);
}

void BodyLayer::startAnimations() {
    // Already swinging, or no parts built yet: nothing to start.
    if (isAnimation() || !bodyLayer()) return;
    CitizenPartsLayer::startAnimations();
    // The body scales between 0.8 and 1.0 of its width over 1 s, back and forth.
    auto breathe = ui::Animation::basic("transform.scale.x");
    breathe->setFrom(0.8);
    breathe->setTo(1.0);
    breathe->setDuration(1.0);
    breathe->setAutoreverses(true);
    breathe->setRepeatCount(ui::Animation::kForever);
    bodyLayer()->addAnimation(breathe, "body");
    // Left arm and right leg swing from −30° to 40° while right arm and left leg swing the
    // opposite way, so diagonal limbs move together.
    armLeftLayer()->addAnimation(swing(-30, 40), "leftArm");
    legRightLayer()->addAnimation(swing(-30, 40), "rightLeg");
    armRightLayer()->addAnimation(swing(40, -40), "rightArm");
    legLeftLayer()->addAnimation(swing(40, -40), "leftLeg");
}

void BodyLayer::stopAnimations() {
    CitizenPartsLayer::stopAnimations();
    // With no parts built there are no limb animations to remove.
    if (!bodyLayer()) return;
    bodyLayer()->removeAnimation("body");
    armLeftLayer()->removeAnimation("leftArm");
    legRightLayer()->removeAnimation("rightLeg");
    armRightLayer()->removeAnimation("rightArm");
    legLeftLayer()->removeAnimation("leftLeg");
}
