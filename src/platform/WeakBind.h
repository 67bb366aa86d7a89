#pragma once
// Binding a member function to an owner held weakly: the callable calls the
// method while the owner lives and does nothing once it has gone, so a
// completion, timer or control action never keeps a screen alive nor reaches
// a freed one.
//
//   button->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &Screen::buttonClick, tag));
//   loader.load(request, platform::weakBind(shared_from_this(), &Screen::finish, generation));
//
// The owner is a shared_ptr, a weak_ptr, or `this` of an object already owned
// by a shared_ptr (enable_shared_from_this; inside a constructor nothing is
// owned yet and the callable would never call). Leading arguments are bound
// by value; the callable's own arguments follow them. It returns nothing, and
// takes only the arguments the method accepts (so an overloaded setter such
// as addAction(void()) / addAction(void(Control&)) picks the right one).

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

template <class Owner, class Method, class... Bound>
auto weakBind(std::weak_ptr<Owner> owner, Method method, Bound... bound) {
    static_assert(std::is_member_function_pointer_v<Method>, "weakBind binds a member function");
    return [owner = std::move(owner), method, bound...](auto&&... args)
               requires std::invocable<Method, Owner*, const Bound&..., decltype(args)...>
    {
        if (auto self = owner.lock()) std::invoke(method, self.get(), bound..., std::forward<decltype(args)>(args)...);
    };
}

template <class Owner, class Method, class... Bound>
auto weakBind(const std::shared_ptr<Owner>& owner, Method method, Bound... bound) {
    return weakBind(std::weak_ptr<Owner>(owner), method, std::move(bound)...);
}

// `this` of a class whose enable_shared_from_this base may be an ancestor
// (a view's subclass): liveness comes from that base, the call goes to `self`.
template <class Owner, class Method, class... Bound>
auto weakBind(Owner* self, Method method, Bound... bound) {
    static_assert(std::is_member_function_pointer_v<Method>, "weakBind binds a member function");
    return [alive = self->weak_from_this(), self, method, bound...](auto&&... args)
               requires std::invocable<Method, Owner*, const Bound&..., decltype(args)...>
    {
        if (auto keep = alive.lock()) std::invoke(method, self, bound..., std::forward<decltype(args)>(args)...);
    };
}

}  // namespace platform
