// The other player of the two-player roads (friends, squad): a guest of a
// device of its own, made new for each road, that signs in on the server the
// client plays on and answers the player as another player's client would.
// It speaks the server's REST paths and the real-time hub: after each change
// it sends the game-sync notice a client sends, which is what makes the
// player's screens fetch again. It plays no screen and never touches the
// player's client; the player's side of a road is played through the widget
// tree only.
//
// Each answer is a routine started on the game manager's object; it asks the
// server every few tenths of a second until what it waits for is there.
// Everything runs on the main thread; the socket and HTTP work happen on
// their own threads and are read once a frame. Its credentials are held in
// memory only and never logged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Valdrenn {

class RoadCompanion : public std::enable_shared_from_this<RoadCompanion> {
public:
    // Signs a new guest in on the client's server and connects it to the hub;
    // Ready() or Failure() tells when that has happened.
    static std::shared_ptr<RoadCompanion> SignIn();
    ~RoadCompanion();

    bool Ready() const { return _ready; }
    // Why the companion could not go on; empty while it can.
    const std::string& Failure() const { return _failure; }
    std::int32_t UserId() const { return _userId; }
    // The name other players see: the server's default one.
    const std::string& Name() const { return _name; }

    // Waits for the friend request of the player `playerId`, accepts it by
    // the name the request shows and tells that player.
    void AcceptFriendRequestFrom(std::int32_t playerId);
    // Waits for an invitation into a squad, joins it and tells its members.
    void JoinSquadWhenInvited();
    // The last answer went through; what it did, for the road's line.
    bool Answered() const { return _answered; }
    const std::string& Answer() const { return _answer; }

    // Ends the answers and leaves the hub.
    void Stop();

    struct Impl;

private:
    RoadCompanion();
    std::unique_ptr<Impl> _impl;
    bool _ready = false;
    bool _answered = false;
    std::string _failure;
    std::string _answer;
    std::int32_t _userId = 0;
    std::string _name;
};

}  // namespace Valdrenn
