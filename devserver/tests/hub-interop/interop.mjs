// The reference JavaScript hub client against the dev server: signs in,
// connects to "/hub" with the bearer token, invokes a hub method, receives
// server messages and exchanges one chat message with a C++ client.
//   node interop.mjs BASE_URL
// Prints "node-ready" once connected and its chat text sent, "node-ok" when
// the C++ client's answer arrived; exits non-zero on any failure.
import * as signalR from "@microsoft/signalr";

const base = process.argv[2];
const fail = (why) => {
    console.error("node-fail: " + why);
    process.exit(1);
};
setTimeout(() => fail("timed out"), 20000).unref();

const session = await fetch(`${base}/dev/session`, {
    method: "POST",
    headers: { "Content-Type": "application/x-www-form-urlencoded" },
    body: "user_id=77",
});
if (!session.ok) fail(`sign-in answered ${session.status}`);
const { token } = await session.json();

const connection = new signalR.HubConnectionBuilder()
    .withUrl(`${base}/hub`, { accessTokenFactory: () => token, transport: signalR.HttpTransportType.WebSockets })
    .configureLogging(signalR.LogLevel.Warning)
    .build();

const online = new Promise((resolve) => connection.on("GetPlayersOnline", (names, ids) => resolve([names, ids])));
const history = new Promise((resolve) => connection.on("SynchronizeChatHistory", (list) => resolve(list)));
const answer = new Promise((resolve) =>
    connection.on("SendChatMessage", (text) => {
        const entry = JSON.parse(text);
        if (entry.chat_data && entry.chat_data.message === "from-cpp") resolve(entry);
    }));

await connection.start();
const [names] = await online;
if (!JSON.parse(names).includes("Node77")) fail(`own name not online: ${names}`);
await connection.invoke("ClientGetChatHistory", "client-chat");
if (!Array.isArray(JSON.parse(await history))) fail("history is not a list");

await connection.invoke("ClientSendChatMessage", "client-chat",
    JSON.stringify({ chat_data: { message: "from-node", role: 0 } }));
console.log("node-ready");
const entry = await answer;
if (entry.sender !== "Cpp1") fail(`answer from ${entry.sender}`);
await connection.stop();
console.log("node-ok");
process.exit(0);
