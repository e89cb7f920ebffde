// The main boss's faces and thrown "chud" objects, the gators set loose on a boss, and the host's pictures of a
// remote player's hand-over at a mutual-aid unit.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/boss_rig.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The frame is a uniform draw over [0, N] rounded, N standing for the last frame: the end frames are drawn half
// as often as the others, and the last one again for N.
void showFace(rk::AnimatedSprite* face, std::string_view animation, rk::RandomSource& r) {
    if (!face) return;
    face->setAnimation(animation);
    const int n = std::max(1, face->frameCount());
    face->setFrame(static_cast<int>(std::clamp<std::int64_t>(rk::roundDraw(r, 0, n), 0, n - 1)));
    face->stop();
}

// The hand-over counts by slot, and the order pictures are drawn in.
constexpr std::array<int, 8> kDrawOrder = {0, 1, 8, 2, 3, 4, 5, 6};
constexpr std::array<const char*, 9> kPictures = {"soup", "diapers", "jewels", "shoes", "iphone",
                                                  "hoverboard", "cash", "diapers", "flatscreen"};

}  // namespace

void Enemy::vostrelSmile() {
    rk::AnimatedSprite* face = rig_ ? rig_->face : nullptr;
    if (!face || face->animation() == "smile") return;
    showFace(face, "smile", random());
}

void Enemy::vostrelAngry() { showFace(rig_ ? rig_->face : nullptr, "angry", random()); }

void Enemy::vostrelHurt() {
    if (LevelPlayer* p1 = playernode()) {
        const rk::Vec2 d = p1->position() - position();
        if (std::abs(d.x) <= 1200 && std::abs(d.y) <= 700 && !extraMem.empty()) playSound(extraMem.front());
    }
    showFace(rig_ ? rig_->face : nullptr, "hurt", random());
}

void Enemy::_on_VostrelTimer_timeout() { vostrelSmile(); }

void Enemy::vostrelShoot(double angleMod) {
    const bool host = connectionType() == 1;
    bool found = false;
    const rk::Vec2 at = throwTarget(found);
    rk::Vec2 v = (at - position()).normalized() * 400;
    // A host without records aims straight at its own player.
    if (!host || found) v = rk::rotatedDegrees(v, angleMod);
    launchObject("chud", 2, position(), v);
}

void Enemy::addGators() {
    if (!master_ || !portal()) return;
    master_->daboss = static_cast<std::int64_t>(instanceId());
    rk::after(*this, 4, this, [this] { finishGators(); });
    const PreparedScene* scene = master_->scenes().enemyScene(31);
    for (int p = 0; p < 4; ++p) {
        for (int side : {2, 1}) {
            std::unique_ptr<Enemy> g = scene ? scene->instanceAs<Enemy>() : nullptr;
            if (!g) return;
            ++master_->enemyCounter;
            g->setName("Enemy_" + std::to_string(g->instanceId()));
            g->movementMode = 31;
            g->bannerHolder1Z = side;
            g->setPosition({side == 2 ? 720.0 : 1544.0, 5100.0 + 80 * p});
            g->setModulate({1, 3, 1, 1});
            Enemy* e = portal()->addChild(std::move(g));
            if (!e) continue;
            master_->registry.add(e->instanceId(), 31, 200 + master_->enemyCounter);
            sendEvent(Json{{"a", "ce"}, {"t", 31}, {"s", 20}, {"i", e->instanceId()}, {"x", e->position().x},
                           {"y", e->position().y}});
            master_->bosses.add(e->instanceId());
        }
    }
}

void Enemy::finishGators() {
    if (!master_) return;
    setStory(19, 1);
    postQuote("gator", "Gators, drain the swamp\nof the VELK!");
    for (InstanceId id : master_->bosses) {
        if (Enemy* g = asEnemy(rk::instanceFromId(id))) g->bannerOffsetY1 = 1;
    }
}

void Enemy::doNetMutualAid(std::string_view theStuff) {
    std::array<int, 9> counts{};
    std::size_t k = 0;
    for (std::size_t start = 0; k < counts.size() && start <= theStuff.size(); ++k) {
        const std::size_t comma = theStuff.find(',', start);
        const std::string_view piece = theStuff.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                              : comma - start);
        // Counts from the wire: whole numbers, bounded so one request draws at most a few stacks.
        counts[k] = static_cast<int>(std::clamp<std::int64_t>(rk::toInt(piece), 0, 100));
        if (comma == std::string_view::npos) {
            ++k;
            break;
        }
        start = comma + 1;
    }
    auto s = static_cast<std::int64_t>(bannerHolder1Z);
    while (true) {
        const char* picture = nullptr;
        for (int slot : kDrawOrder) {
            if (counts[static_cast<std::size_t>(slot)] > 0) {
                --counts[static_cast<std::size_t>(slot)];
                picture = kPictures[static_cast<std::size_t>(slot)];
                break;
            }
        }
        if (picture) {
            auto item = std::make_unique<rk::Sprite>();
            item->setTexture("Graphics/Items/item - " + std::string(picture) + ".png");
            item->setPosition({60.0 + 35.0 * static_cast<double>(s / 10), -10.0 * static_cast<double>(s % 10)});
            item->setZIndex(-static_cast<int>(s % 10));
            addChild(std::move(item));
        }
        ++s;
        if (!picture) {
            doingMutualAid = 0;
            break;
        }
    }
    bannerHolder1Z = static_cast<double>(s);
    links().hearts(*this);
}

}  // namespace game
