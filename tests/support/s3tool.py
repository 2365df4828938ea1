#!/usr/bin/python3
"""An independent S3 client (boto3) for tests to seed and check data on the local gateway.

Reads the endpoint and keys from the env file that scripts/s3-server.sh writes ($VELKORA_S3_ENV
or --env); options given on the command line take precedence over it.

  s3tool.py mb BUCKET [--location REGION]    create a bucket
  s3tool.py rb BUCKET                        delete an empty bucket
  s3tool.py put BUCKET KEY FILE              upload FILE ("-" reads standard input)
  s3tool.py get BUCKET KEY FILE              download to FILE ("-" writes standard output)
  s3tool.py ls [BUCKET]                      bucket names, or "KEY<TAB>SIZE" lines of a bucket
  s3tool.py rm BUCKET KEY                    delete an object
  s3tool.py head BUCKET KEY                  the object's size, ETag and content type as JSON
  s3tool.py uploads BUCKET                   "KEY<TAB>UPLOADID" lines of the open multipart uploads

A refused request prints "error: CODE (HTTP STATUS)" on standard error and exits with 1.
"""
import argparse
import datetime
import json
import os
import shutil
import sys

import boto3
import botocore.config
import botocore.exceptions


def read_env_file(path):
    values = {}
    with open(path) as f:
        for line in f:
            name, sep, value = line.strip().partition("=")
            if sep:
                values[name] = value
    return values


def make_client(args):
    env = read_env_file(args.env) if args.env else {}

    def setting(option, name):
        value = option or env.get(name)
        if not value:
            sys.exit(f"error: no {name}: give --env FILE or the option")
        return value

    endpoint = setting(args.endpoint, "VELKORA_S3_HTTPS_ENDPOINT" if args.https else "AWS_ENDPOINT_URL")
    ca_bundle = args.ca_bundle or env.get("VELKORA_S3_CA_BUNDLE")
    # Only the local gateway is ever contacted: no metadata service, no profile credentials.
    os.environ["AWS_EC2_METADATA_DISABLED"] = "true"
    return boto3.session.Session().client(
        "s3",
        endpoint_url=endpoint,
        aws_access_key_id=setting(args.access_key, "AWS_ACCESS_KEY_ID"),
        aws_secret_access_key=setting(args.secret_key, "AWS_SECRET_ACCESS_KEY"),
        region_name=args.region or env.get("S3_SERVER_REGION") or "us-east-1",
        verify=ca_bundle if endpoint.startswith("https:") and ca_bundle else None,
        config=botocore.config.Config(
            s3={"addressing_style": "path"},
            signature_version="s3v4",
            connect_timeout=5,
            read_timeout=120,
            # A check sees the gateway's own answer: nothing is sent twice.
            retries={"total_max_attempts": 1, "mode": "standard"},
        ),
    )


def open_output(path):
    return sys.stdout.buffer if path == "-" else open(path, "wb")


def run(client, args):
    if args.command == "mb":
        request = {"Bucket": args.bucket}
        if args.location:
            request["CreateBucketConfiguration"] = {"LocationConstraint": args.location}
        client.create_bucket(**request)
    elif args.command == "rb":
        client.delete_bucket(Bucket=args.bucket)
    elif args.command == "put":
        if args.file == "-":
            client.put_object(Bucket=args.bucket, Key=args.key, Body=sys.stdin.buffer.read())
        else:
            with open(args.file, "rb") as body:
                client.put_object(Bucket=args.bucket, Key=args.key, Body=body)
    elif args.command == "get":
        answer = client.get_object(Bucket=args.bucket, Key=args.key)
        with open_output(args.file) as out:
            shutil.copyfileobj(answer["Body"], out)
    elif args.command == "ls" and args.bucket is None:
        for bucket in client.list_buckets()["Buckets"]:
            print(bucket["Name"])
    elif args.command == "ls":
        for page in client.get_paginator("list_objects_v2").paginate(Bucket=args.bucket):
            for item in page.get("Contents", []):
                print(f"{item['Key']}\t{item['Size']}")
    elif args.command == "rm":
        client.delete_object(Bucket=args.bucket, Key=args.key)
    elif args.command == "uploads":
        for page in client.get_paginator("list_multipart_uploads").paginate(Bucket=args.bucket):
            for upload in page.get("Uploads", []):
                print(f"{upload['Key']}\t{upload['UploadId']}")
    elif args.command == "head":
        answer = client.head_object(Bucket=args.bucket, Key=args.key)
        modified = answer["LastModified"].astimezone(datetime.timezone.utc)
        print(json.dumps({"size": answer["ContentLength"], "etag": answer["ETag"],
                          "contentType": answer.get("ContentType", ""),
                          "lastModified": modified.strftime("%Y-%m-%dT%H:%M:%SZ")}))


def parse_arguments():
    parser = argparse.ArgumentParser(description="S3 client for the test gateway")
    parser.add_argument("--env", default=os.environ.get("VELKORA_S3_ENV"),
                        help="env file of scripts/s3-server.sh (default $VELKORA_S3_ENV)")
    parser.add_argument("--endpoint")
    parser.add_argument("--https", action="store_true", help="use the gateway's HTTPS endpoint")
    parser.add_argument("--access-key")
    parser.add_argument("--secret-key")
    parser.add_argument("--region")
    parser.add_argument("--ca-bundle")
    commands = parser.add_subparsers(dest="command", required=True)
    mb = commands.add_parser("mb")
    mb.add_argument("bucket")
    mb.add_argument("--location")
    commands.add_parser("rb").add_argument("bucket")
    for name in ("put", "get"):
        command = commands.add_parser(name)
        command.add_argument("bucket")
        command.add_argument("key")
        command.add_argument("file")
    commands.add_parser("ls").add_argument("bucket", nargs="?")
    commands.add_parser("uploads").add_argument("bucket")
    for name in ("rm", "head"):
        command = commands.add_parser(name)
        command.add_argument("bucket")
        command.add_argument("key")
    return parser.parse_args()


def main():
    args = parse_arguments()
    try:
        run(make_client(args), args)
    except botocore.exceptions.ClientError as refused:
        error = refused.response.get("Error", {})
        status = refused.response.get("ResponseMetadata", {}).get("HTTPStatusCode")
        print(f"error: {error.get('Code', 'Unknown')} (HTTP {status})", file=sys.stderr)
        return 1
    except botocore.exceptions.BotoCoreError as failed:
        print(f"error: {failed}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
