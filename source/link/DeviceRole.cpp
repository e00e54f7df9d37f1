/*
 * Finds a role's description by searching the shared table; both property helpers build on that
 * lookup.
 */
#include "link/DeviceRole.h"

namespace orvane
{

namespace DeviceRoles
{
    const DeviceRoleInfo& of (DeviceRole role) noexcept
    {
        for (const auto& info : deviceRoles)
            if (info.role == role)
                return info;

        jassertfalse;   // a role without a description
        // Gives release builds, where the assertion is silent, a valid reference.
        return deviceRoles.front();
    }

    juce::Identifier idProperty (DeviceRole role) { return of (role).idProperty; }
    juce::Identifier nameProperty (DeviceRole role) { return of (role).nameProperty; }
}

} // namespace orvane
