// Shell: wreck and enterable forms, the naming delay and the entering.
#include "game/world/shell.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/sprite.h"
#include "game/player/contact_reads.h"
#include "game/world/effects.h"
#include "game/world/prop_support.h"

namespace game {

namespace {

// Facing frames are the texts "1" to "16"; anything else falls back to the level file's default.
std::string frameOr(std::string_view frame, std::string_view fallback) {
    const auto n = numberAfter(frame, "");
    // The text is returned rather than the number because callers paste it into shape and file
    // names: "6" becomes "tank6", while "17" gives the fallback.
    return n && *n >= 1 && *n <= 16 ? std::string(frame) : std::string(fallback);
}

}  // namespace

// A new shell is neither wreck nor vehicle until one of the become... methods gives it a shape and
// pictures. Only the two wreck forms start this timer, so an enterable vehicle stays until it is
// entered or freed. Position and draw order should be set before that call, since the pictures
// copy them once.
Shell::Shell() : rk::StaticBody2D("Shell") {
    timer_ = emplaceChild<rk::Timer>("Timer");
    timer_->setOneShot(true);
    timer_->timeout.connect(this, "burntOut", [this] {
        killSprites();
        queueFree();
    });
}

void Shell::enterTree() {
    rk::StaticBody2D::enterTree();
    links_.bind(*this);
}

void Shell::exitTree() {
    // The pictures stand beside the shell and go with it, however it is freed.
    killSprites();
    links_.unbind();
    rk::StaticBody2D::exitTree();
}

// Shapes enabled earlier are left on, which is how an intact riot truck comes to have two at once.
void Shell::enableShape(const std::string& name) {
    auto* shape = findChildAs<rk::CollisionShape2D>(name);
    if (!shape) shape = emplaceChild<rk::CollisionShape2D>(name, rk::RectangleShape{{40, 30}});
    shape->setDisabled(false);
}

// Joins the names with spaces in child order; a new intact riot truck with frame 7 gives "Shield_7
// riottruck7".
std::string Shell::enabledShapes() const {
    std::string out;
    for (std::size_t i = 0; i < childCount(); ++i) {
        auto* s = dynamic_cast<rk::CollisionShape2D*>(child(i));
        if (!s || s->disabled()) continue;
        if (!out.empty()) out += ' ';
        out += s->name();
    }
    return out;
}

rk::Sprite* Shell::addPicture(const std::string& texture) {
    auto picture = std::make_unique<rk::Sprite>();
    picture->setTexture(texture);
    // Under the portal the picture is not a child of the shell, so it needs its own copy of the
    // position and draw order, and it does not follow later changes. The tree owns the picture;
    // the returned pointer is only for reference.
    picture->setPosition(position());
    picture->setZIndex(zIndex());
    if (rk::Node2D* portal = links_.portal()) return portal->addChild(std::move(picture));
    // Outside a level the picture rides on the shell itself.
    picture->setPosition({});
    return addChild(std::move(picture));
}

// Each frame falls back separately: body "3" with turret "20" gives the pictures tankwreck3 and
// tankwreckturret5.
void Shell::becomeTank(std::string_view shield, std::string_view animatedsprite) {
    const std::string body = frameOr(animatedsprite, "6"), turret = frameOr(shield, "5");
    timer_->start(kWreckTime);
    enableShape("tank" + body);
    n = addPicture("Graphics/vehicles/tankwreck" + body + ".png");
    // Added after the body so that it is drawn on top at the same draw order.
    turrettexture = addPicture("Graphics/vehicles/tankwreckturret" + turret + ".png");
}

void Shell::becomeRiotTruck(std::string_view animatedsprite) {
    const std::string body = frameOr(animatedsprite, "7");
    timer_->start(kWreckTime);
    enableShape("riottruck" + body);
    n = addPicture("Graphics/vehicles/riottruckwreck" + body + ".png");
}

void Shell::becomeTankItem(std::string_view shield, std::string_view animatedsprite) {
    tt = frameOr(shield, "5");
    ta = frameOr(animatedsprite, "6");
    // A filled itemType is what makes enterable() true, and with it starts the naming clock in
    // process().
    itemType = "tank";
    enableShape("tank" + ta);
    n = addPicture("Graphics/vehicles/tank" + ta + ".png");
    turrettexture = addPicture("Graphics/vehicles/tankturret" + tt + ".png");
}

void Shell::becomeRiotTruckItem(std::string_view animatedsprite) {
    // Accepts both forms of the frame: "riottruck12" loses its nine leading letters and becomes
    // "12", and a plain "12" passes unchanged.
    if (animatedsprite.starts_with("riottruck")) animatedsprite.remove_prefix(9);
    tt = frameOr(animatedsprite, "7");
    itemType = "riottruck";
    enableShape("Shield_" + tt);
    enableShape("riottruck" + tt);
    n = addPicture("Graphics/vehicles/riottruck" + tt + ".png");
    turrettexture = addPicture("Graphics/vehicles/riottruckshield" + tt + ".png");
}

// Counts up to one second and then names the shell once; -1 marks that as done. Wrecks leave at
// the first line and keep their name.
void Shell::process(double dt) {
    if (!enterable() || c < 0) return;
    c += dt;
    if (c < kNamingDelay) return;
    c = -1;
    // A newID of 0 means that no host id was given, so the shell's own instance id is used.
    // requestHost later reads the number back from this name.
    const std::int64_t id = newID != 0 ? newID : static_cast<std::int64_t>(instanceId());
    setName("Item_" + std::to_string(id));
}

void Shell::itemPickup() {
    // queueFree() does not remove the shell at once, so a second contact could arrive before it
    // goes; the flag keeps the pickup from being reported twice.
    if (isClear != 0) return;
    isClear = 1;
    if (enterable()) {
        // A client asks the host, naming the shell by its id, and a host announces the pickup as
        // an event. In any other role the shell just disappears.
        if (links_.role() == NetRole::Client) {
            requestHost(links_, *this, "Item_", "p_i");
        } else if (links_.role() == NetRole::Host) {
            links_.appendEvent({{"a", "pi"}, {"i", instanceId()}, {"t", itemType}, {"w", 1}});
        }
    }
    killSprites();
    queueFree();
}

void Shell::killSprites() {
    if (rk::Sprite* t = turrettexture.get()) t->queueFree();
    if (rk::Sprite* b = n.get()) b->queueFree();
    // Clearing both references makes a repeated call harmless, which matters because exitTree()
    // calls this again after a pickup or a burn-out.
    turrettexture = {};
    n = {};
}

std::string vehicleWreckTexture(int enemyType, bool limo, std::string_view facing) {
    // Cuts from "_dead" onwards: kind 41 with limo set and "up_dead" gives
    // "Graphics/wrecks/limoup.png". An unlisted facing becomes "right", and kind 40 is a cart
    // whatever `limo` says.
    if (const std::size_t cut = facing.find("_dead"); cut != std::string_view::npos) facing = facing.substr(0, cut);
    static constexpr std::string_view kFacings[] = {"up",   "down",     "left",   "right",
                                                    "upleft", "upright", "downleft", "downright"};
    bool known = false;
    for (std::string_view f : kFacings) known = known || f == facing;
    if (!known) facing = "right";
    const std::string_view kind = enemyType == 40 ? "cart" : limo ? "limo" : "car";
    return "Graphics/wrecks/" + std::string(kind) + std::string(facing) + ".png";
}

rk::Sprite* leaveVehicleWreck(rk::Node2D& portal, rk::Vec2 at, int enemyType, bool limo, std::string_view facing) {
    static constexpr double kForever = 99'999'999, kSmokePeriod = 0.4;
    auto picture = std::make_unique<rk::Sprite>("wreck");
    picture->setTexture(vehicleWreckTexture(enemyType, limo, facing));
    picture->setPosition(at);
    // The add is deferred, so the returned picture may not be in the tree yet when the caller gets
    // it.
    rk::Sprite* placed = portal.addChildDeferred(std::move(picture));
    // Limousines are kind 41 too and smoke like cars; carts do not.
    if (enemyType == 41) {
        auto smoker = std::make_unique<Smoker>();
        smoker->howLong = kForever;
        smoker->howRapid = kSmokePeriod;
        smoker->setPosition(at);
        portal.addChildDeferred(std::move(smoker));
    }
    return placed;
}

}  // namespace game
