// A link from the level scene to a part that a test, or the headless server, provides in its own way.
//
// The level scene owns its seams and fills each one with the program's own part before it starts, unless the
// part was set beforehand (a test fixture sets its fake on its own level scene, so nothing outlives the
// fixture). A seam that is empty when the level starts is a wiring fault: `SeamSet::check` names it on the
// console, and reading an empty seam throws, so a missing part is seen where it is missed instead of doing
// nothing.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class SeamBase;

// The seams of one owner, in the order they were declared.
class SeamSet {
public:
    void add(const SeamBase& seam) { seams_.push_back(&seam); }
    // The names of the empty seams.
    std::vector<std::string_view> empty() const;
    // The names of the seams holding a part set from outside (a test's fake) rather than the program's own.
    std::vector<std::string_view> setFromOutside() const;
    // Logs one line per empty seam; true when every seam is filled.
    bool check(std::string_view owner) const;

private:
    std::vector<const SeamBase*> seams_;
};

class SeamBase {
public:
    SeamBase(SeamSet& set, std::string_view name) : name_(name) { set.add(*this); }
    SeamBase(const SeamBase&) = delete;
    SeamBase& operator=(const SeamBase&) = delete;
    virtual ~SeamBase() = default;

    std::string_view name() const { return name_; }
    virtual bool filled() const = 0;
    // Whether the part in the seam is the program's own (see `Seam::provide`).
    bool programsOwn() const { return programsOwn_; }

protected:
    [[noreturn]] void missing() const;
    bool programsOwn_ = false;

private:
    std::string_view name_;
};

template <class T>
class Seam final : public SeamBase {
public:
    using SeamBase::SeamBase;

    // A part from outside, owned elsewhere (a test's fake); null empties the seam.
    void set(T* part) {
        own_.reset();
        part_ = part;
        programsOwn_ = false;
    }
    // A part from outside that the seam owns.
    void own(std::unique_ptr<T> part) {
        own_ = std::move(part);
        part_ = own_.get();
        programsOwn_ = false;
    }
    // The program's own part, owned by the seam.
    void provide(std::unique_ptr<T> part) {
        own(std::move(part));
        programsOwn_ = part_ != nullptr;
    }
    // The program's own part, owned elsewhere (a node of the tree, a part of the owner).
    void provide(T& part) {
        set(&part);
        programsOwn_ = true;
    }
    // Fills the seam with the program's own part from `make()` when it is empty.
    template <class Make>
    void fillIfEmpty(Make&& make) {
        if (!part_) provide(make());
    }

    bool filled() const override { return part_ != nullptr; }
    T* getIfFilled() const { return part_; }
    T& get() const {
        if (!part_) missing();
        return *part_;
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }

private:
    std::unique_ptr<T> own_;
    T* part_ = nullptr;
};

// The error thrown by reading an empty seam.
class SeamError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace game
