# Each fuzz target, Fuzz/<Name>Fuzzer.cpp, and the library that reads its input, or the one source file that does where
# its folder's library would bring in the whole application.
set(ORLUNE_FUZZ_TARGETS
    HelperRequest HelperProtocol
    PeerFile HelperProtocol
    HelperStores HelperDaemon
    ComponentManifest ComponentValidator
    ComponentIcon ComponentTool
    AgentTranscript Agents
    CommandUrl Orlune/App/CommandUrl.cpp)
