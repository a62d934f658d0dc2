// Forward declarations of the types of social and competition (social/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

namespace Valdrenn {

struct LeaderboardTabData;
struct MailBoxContent;
struct MailBoxEntry;
struct RemoteMailBoxEntry;
struct SquadInfoData;

}  // namespace Valdrenn
