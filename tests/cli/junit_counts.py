"""Reads a JUnit report with junitparser and prints what the usual consumers see: one line
per suite (name, tests, failures, skipped), then each failing case as CLASS NAME: MESSAGE."""
import sys

from junitparser import Failure, JUnitXml, Skipped

xml = JUnitXml.fromfile(sys.argv[1])
for suite in xml:
    print("suite", suite.name, suite.tests, suite.failures, suite.skipped)
    for case in suite:
        for result in case.result:
            if isinstance(result, Failure):
                print("failure", case.classname, case.name + ":", result.message)
            elif isinstance(result, Skipped):
                print("skipped", case.classname, case.name)
