# Each fuzz target, Fuzz/<Name>Fuzzer.cpp, and the library that reads its input, or the one source file that does where
# its folder's library would bring in the whole application.
set(ORLUNE_FUZZ_TARGETS
    HelperRequest HelperProtocol
    PeerFile HelperProtocol
    HelperStores HelperDaemon
    ComponentManifest ComponentValidator
    ComponentIcon ComponentTool
    AgentTranscript Agents
    CommandUrl Orlune/App/CommandUrl.cpp
    CustomScreen Screens
    OnboardingProgress Orlune/Guide/OnboardingProgress.cpp)

# Gives the target what reads the input: the library, or the source file with the foundation beneath it.
function(orlune_fuzz_reader target reader)
    if(reader MATCHES "[.]cpp$")
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/${reader})
        target_link_libraries(${target} PRIVATE Foundation)
    else()
        target_link_libraries(${target} PRIVATE ${reader})
    endif()
endfunction()
