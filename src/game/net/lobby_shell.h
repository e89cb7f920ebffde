// The lobby, the web posts and the LAN beacon joined to the program's root and its network node.
#pragma once

namespace game {

class LanBeacon;
class REALMain;
class ServerBrowser;
class WebPosts;

// Adds the web posts and the LAN beacon under the root's network node (once).
void installOnlineServices(REALMain& root);
// The root's web posts and beacon; null before installOnlineServices.
WebPosts* webPostsOf(const REALMain& root);
LanBeacon* lanBeaconOf(const REALMain& root);
// Opens the lobby under the root and holds it in `servers`.
ServerBrowser* openLobby(REALMain& root);

}  // namespace game
