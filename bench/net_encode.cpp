// Cost of encoding and decoding one remote call at the sizes the game sends.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <string>
#include <vector>

#include "engine/net/net_wire.h"

namespace {

// Appends 45-character records while the text is more than 40 short of the target, so the length
// is only near `size`: for 200 it grows 1, 46, 91, 136, 181 and ends at 184. The closing empty
// object follows the last record's comma, which keeps the array valid JSON.
std::string jsonText(std::size_t size) {
    std::string text = "[";
    while (text.size() + 40 < size) text += R"({"a":"pm","i":4294967296,"x":1234.5,"y":-88},)";
    text += "{}]";
    return text;
}

void BM_EncodeCall(benchmark::State& state) {
    const std::string text = jsonText(static_cast<std::size_t>(state.range(0)));
    // Sized once outside the loop, so this figure has no buffer allocation in it, unlike the ENet
    // one below.
    std::vector<std::uint8_t> buffer(rk::wire::callPacketSize(text.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rk::wire::encodeCall(buffer, 3, text));
        benchmark::ClobberMemory();
    }
    // Counts the real text length, without the packet's extra bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_EncodeCall)->Arg(200)->Arg(2048)->Arg(256 * 1024);

// The send path as the transport runs it: one ENet packet allocated and filled per call.
void BM_EncodeIntoEnetPacket(benchmark::State& state) {
    const std::string text = jsonText(static_cast<std::size_t>(state.range(0)));
    const std::size_t size = rk::wire::callPacketSize(text.size());
    for (auto _ : state) {
        // With null data ENet allocates the packet without copying anything in, so the encoder
        // writes the payload straight into it.
        ENetPacket* packet = enet_packet_create(nullptr, size, ENET_PACKET_FLAG_RELIABLE);
        rk::wire::encodeCall({packet->data, size}, 3, text);
        benchmark::DoNotOptimize(packet->data);
        // The packet is never handed to a peer, so it must be freed here or each pass would leak
        // one.
        enet_packet_destroy(packet);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_EncodeIntoEnetPacket)->Arg(200)->Arg(2048)->Arg(256 * 1024);

void BM_DecodeCall(benchmark::State& state) {
    const std::string text = jsonText(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> buffer(rk::wire::callPacketSize(text.size()));
    rk::wire::encodeCall(buffer, 3, text);
    rk::wire::Message message;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rk::wire::decode(buffer, 5, message));
        benchmark::DoNotOptimize(message.text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DecodeCall)->Arg(200)->Arg(2048)->Arg(256 * 1024);

}  // namespace
